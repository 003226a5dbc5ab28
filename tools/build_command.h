// The command line of docreader-build: build a reader holding a document, or
// extract the document a reader holds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace builder {

// Runs one command; `args` are the arguments without the program's name.
// Messages go to `err`, an extracted document without OUTPUT to `out`.
// Returns the exit status: 0 on success (warnings included), 1 on any error.
int RunBuilder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The --help text.
const char* HelpText();

}  // namespace builder
