// The console's reset on a host, for the fronts and the tests that reset the
// PC model; the program itself starts with ConsoleStartUp (console.cpp).
#pragma once

// Puts the console as a freshly reset PC model finds it: the window the whole
// screen, TextAttr 07h, no Ctrl-Break end under way.
void ConsoleReset();
