// TEMPORARY: the window and teletype logic's calls for the web target's
// console, until the one shared copy of that logic is in the tree.
#pragma once

// The window becomes the whole screen of CellScreenRows rows.
void WindowWholeScreen();
// Ends the program when Ctrl-Break has been asked for: "^C", a line end,
// exit code 255.
void WindowCheckBreak();
