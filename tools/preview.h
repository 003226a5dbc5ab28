// --preview: a freshly built reader run once in the user's terminal from a
// private temporary folder, which is gone again when the reader ends, also
// after Ctrl-C or another break signal. To the shell the builder and the
// reader are one program: Ctrl-Z stops both, fg brings the reader back, and
// a signal that ends a program ends the reader first (preview_job.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace builder {

// Runs `program`, made from the reader at `reader`, and waits for it: in the
// terminal the builder runs in, or in DOSBox when `reader` is a DOS program
// (its name ends in .COM). Returns its exit status (128 + the signal when a
// signal ended it), or -1 with the reason (a sentence that starts with "the
// preview") when it could not be run.
int RunPreview(const std::vector<uint8_t>& program, const std::string& reader, std::string& error);

}  // namespace builder
