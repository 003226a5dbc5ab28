// Host-side set-up that the fronts and tests use; not part of what the
// reader's own code calls.
#pragma once

// Records the command line that ParamCount and ParamStr report; argv[0] is the
// program's name.
void SetCommandLine(int argc, const char* const* argv);
