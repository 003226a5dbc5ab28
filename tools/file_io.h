// The builder's files: reading an input or a reader whole, writing an output
// so that it appears complete or not at all, and where the default reader is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace builder {

// Reads all of `path` ("-" is standard input). False with the reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes `bytes` to a temporary file beside `path` and renames it to `path`,
// so a reader of `path` never sees half a file. `executable` adds the run
// bits (within the umask). False with the reason; nothing is left behind.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         bool executable, std::string& error);

// The directory of the running program, from /proc/self/exe; empty when the
// system does not say.
std::string OwnDirectory();

// The reader to copy when none is named: the bare reader where an installed
// builder has it (DOCREADER_INSTALLED_READER, relative to the builder's
// directory), else the program docreader beside the builder, as in the build
// folder.
std::string DefaultReader();

}  // namespace builder
