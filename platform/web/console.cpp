// The target's part of the console services in the page: the start-up, the
// text mode, the rows the page's setting asks for, the keyboard over the
// page's key queue and the delay on the browser's timer. A key test or read
// that finds no key, like the DOS idle call, hands control to the browser
// until a key comes, so that a waiting reader runs no loop and no timer.
#include "platform/console.h"

#include "platform/bios.h"
#include "platform/console_cells.h"
#include "platform/console_window.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"
#include "platform/web/web_pc.h"

namespace {

// Key tests in a row that find nothing, with no output between them, before
// the test waits for a key: a loop that does nothing but poll (the help box)
// then waits in the browser, while a print job polling between its bytes
// runs on.
constexpr uint16_t QuietPollsBeforeWaiting = 64;

bool ScanCodePending = false;
uint8_t PendingScanCode = 0;
uint16_t QuietPolls = 0;
bool Paced = false;
uint8_t StartCursorStart = 0;
uint8_t StartCursorEnd = 0;

uint8_t WantedRows() {
    const uint32_t rows = PageRowsWanted();
    return rows == 43 || rows == 50 ? static_cast<uint8_t>(rows) : 25;
}

}  // namespace

void ConsoleNoteOutput() {
    QuietPolls = 0;
}

void ConsoleStartUp() {
    Paced = PagePaced() != 0;
    ScanCodePending = false;
    QuietPolls = 0;
    WebPcReset(WantedRows());
    StartCursorStart = WebPc.CursorStart;
    StartCursorEnd = WebPc.CursorEnd;
    WindowStartUp();
}

void ConsoleShutDown() {
    if (CellBreakRequested()) {
        WebPc.CursorStart = StartCursorStart;
        WebPc.CursorEnd = StartCursorEnd;
    }
}

void SetTextMode3() {
    WebPcSetMode(3);
    WindowToWholeScreen();
}

// The page's setting takes effect here, between commands.
uint8_t ScreenRowsNow() {
    const uint8_t rows = WantedRows();
    if (rows != WebPc.Rows) {
        WebPc.Rows = rows;
        if (WebPc.CursorRow0 >= rows) {
            WebPc.CursorRow0 = static_cast<uint8_t>(rows - 1);
        }
        WindowToWholeScreen();
    }
    return WindowBottomRow();
}

bool KeyAvailable() {
    CheckBreak();
    if (ScanCodePending || PageKeyCount() > 0) {
        QuietPolls = 0;
        return true;
    }
    if (Paced || ++QuietPolls >= QuietPollsBeforeWaiting) {
        QuietPolls = 0;
        PageWaitForKey(WaitAtPoll);
    }
    // A key or a Ctrl-Break that came during the wait is for the next test,
    // as one that reaches a BIOS buffer after the test.
    return false;
}

uint8_t ReadCharacter() {
    CheckBreak();
    if (ScanCodePending) {
        ScanCodePending = false;
        return PendingScanCode;
    }
    while (PageKeyCount() == 0) {
        PageWaitForKey(WaitAtRead);
        CheckBreak();
    }
    const uint16_t keyWord = static_cast<uint16_t>(PageTakeKey());
    // A Ctrl-Break that came with the key wins over it.
    CheckBreak();
    if (LowByte(keyWord) == 0) {
        ScanCodePending = true;
        PendingScanCode = HighByte(keyWord);
    }
    return LowByte(keyWord);
}

void Delay(uint16_t milliseconds) {
    PageSleep(milliseconds);
}
