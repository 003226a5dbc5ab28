// Host-side set-up that the fronts and tests use; not part of what the
// reader's own code calls.
#pragma once

// Records the command line that ParamCount and ParamStr report; argv[0] is the
// program's name.
void SetCommandLine(int argc, const char* const* argv);

// Puts the console as a freshly reset PC model finds it: the window the whole
// screen, TextAttr 07h, no Ctrl-Break end under way. For fronts and tests that
// reset the model; the program itself starts with ConsoleStartUp.
void ConsoleReset();

#include <cstdint>

// Counts output the program sends outside the screen (printer and file
// bytes). A front that backs off while the program polls for keys with
// nothing else happening reads it to tell a busy job from an idle wait.
void NoteOutputActivity();
uint32_t OutputActivityCount();
