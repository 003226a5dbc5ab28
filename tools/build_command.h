// The command line of docreader-build: build a reader holding a document,
// preview it, or extract the document a reader holds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace builder {

// Runs one command; `args` are the arguments without the program's name.
// Messages go to `err`, an extracted document without OUTPUT to `out`;
// `outIsTerminal` tells that `out` is a terminal, which gets no control
// bytes. Returns the exit status: 0 on success (warnings included), 1 on
// any error; a preview returns the reader's own status.
int RunBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool outIsTerminal = false);

// The --help text.
const char* HelpText();

}  // namespace builder
