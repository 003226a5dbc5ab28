// The program's entry: the layers start in order (the console, the screen
// writer, the cursor shape), then the viewer runs. A viewer that returns ends
// the program with exit code 0.
#include "console/cursor.h"
#include "console/screen_writer.h"
#include "platform/console.h"
#include "platform/process.h"
#include "viewer/viewer.h"

void RunProgram() {
    ConsoleStartUp();
    SelectVideoSegment();
    CursorStartUp();
    RunViewer();
    ExitProgram(0);
}
