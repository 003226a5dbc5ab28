// Host-side set-up that the fronts, the tests and the host's own pieces use;
// not part of what the reader's own code calls.
#pragma once

// Records the command line that ParamCount and ParamStr report; argv[0] is the
// program's name.
void SetCommandLine(int argc, const char* const* argv);

// Puts the console as a freshly reset PC model finds it: the window the whole
// screen, TextAttr 07h, no Ctrl-Break end under way. For fronts and tests that
// reset the model; the program itself starts with ConsoleStartUp.
void ConsoleReset();

#include <cstdint>

// Something the process must do before it ends, whatever the way out: the
// output channel registers its close here while it is open, so that an end
// in the middle of a job (Ctrl-Break above all) still sends what the job has
// passed on. nullptr clears it. ExitProgram runs it once, then the front ends
// the process.
void SetCloseBeforeExit(void (*closeOutput)());

// Counts output the program sends outside the screen (printer and file
// bytes). A front that backs off while the program polls for keys with
// nothing else happening reads it to tell a busy job from an idle wait.
void NoteOutputActivity();
uint32_t OutputActivityCount();
