// The process on a host, as the fronts and the tests set it up: the command
// line that ParamCount and ParamStr report, and what must be closed before
// the program ends (process.cpp).
#pragma once

// Records the command line; argv[0] is the program's name.
void SetCommandLine(int argc, const char* const* argv);

// Something the process must do before it ends, whatever the way out: the
// output channel registers its close here while it is open, so that an end
// in the middle of a job (Ctrl-Break above all) still sends what the job has
// passed on. nullptr clears it. ExitProgram runs it once, then the front ends
// the process.
void SetCloseBeforeExit(void (*closeOutput)());
