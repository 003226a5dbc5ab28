// --preview: a freshly built reader run once in the user's terminal from a
// private temporary folder, which is gone again when the reader ends, also
// after Ctrl-C or another break signal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace builder {

// Runs `program` and waits for it. Returns its exit status (128 + the signal
// when a signal ended it), or -1 with the reason when it could not be run.
int RunPreview(const std::vector<uint8_t>& program, std::string& error);

}  // namespace builder
