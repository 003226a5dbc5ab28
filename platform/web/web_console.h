// What the web target's console is told by the target's other parts.
#pragma once

// Every write of a print job: the key tests around it are busy ones, which
// never wait for a key.
void ConsoleNoteOutput();

// The end of a run: after Ctrl-Break the screen stays as it is, as on a PC,
// but the cursor the reader hid gets back the shape found at start.
void ConsoleShutDown();
