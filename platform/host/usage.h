// The reader's short usage, which --help prints on a host before the terminal
// is touched.
#pragma once

// Writes the usage on standard output under the program's name; the exit
// status says whether it got there (a full disk or a closed pipe fails).
int PrintUsage(const char* programName);
