// The console services of a host that the shared window logic
// (platform/console_window.cpp) leaves to the target: the start-up through
// the front, the mode change and the display's rows in the PC model, the
// keyboard and the delay from the front.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/console_window.h"
#include "platform/host/front.h"
#include "platform/host/host_console.h"
#include "platform/host/pc_model.h"

void ConsoleStartUp() {
    FrontStart();
    uint8_t mode = PcModelVideoMode();
    if (mode > 3 && mode != 7) {
        PcModelSetVideoMode(3);
    }
    WindowStartUp();
}

void ConsoleReset() {
    WindowReset();
}

void SetTextMode3() {
    PcModelSetVideoMode(3);
    WindowToWholeScreen();
}

uint8_t ScreenRowsNow() {
    if (PcModelAdoptDisplayRows()) {
        WindowToWholeScreen();
    }
    return WindowBottomRow();
}

bool KeyAvailable() {
    CheckBreak();
    return FrontKeyAvailable();
}

uint8_t ReadCharacter() {
    CheckBreak();
    uint8_t c = FrontReadCharacter();
    // A Ctrl-Break that came while the front waited wins over the key.
    CheckBreak();
    return c;
}

void Delay(uint16_t milliseconds) {
    FrontDelay(milliseconds);
}
