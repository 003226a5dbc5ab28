// What a target's console.cpp takes from the shared window logic
// (platform/console_window.cpp) for the console services it writes itself:
// the start-up, the mode change, the rows now and the keyboard.
#pragma once

// The window becomes the whole screen: 80 columns, CellScreenRows() rows.
void WindowToWholeScreen();

// The console as the start-up leaves it: no Ctrl-Break end under way, the
// window the whole screen and TextAttr taken from the cell under the cursor
// with bit 7 cleared.
void WindowStartUp();

// The console as a freshly reset screen finds it: no Ctrl-Break end under
// way, TextAttr 07h, the window the whole screen.
void WindowReset();

// Ends the program when Ctrl-Break has been asked for: "^C", a line end,
// exit code 255. Nothing of the screen is restored. Called before every text
// output and around every key test and read.
void CheckBreak();
