// What the web target's console is told by the target's other parts.
#pragma once

// Every write of a print job: the key tests around it are busy ones, which
// never wait for a key.
void ConsoleNoteOutput();
