// The process around the reader in the page: the command line from the
// page's address, the end handed to the page, and the module's entries that
// the page's script calls.
#include "platform/process.h"

#include "platform/output_target.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"
#include "platform/web/web_pc.h"

namespace {

// Where the module's stack is kept while it waits in the browser.
constexpr uint32_t SuspendRoom = 16384;

struct SuspendData {
    uint32_t Start;
    uint32_t End;
};

alignas(16) uint8_t SuspendStack[SuspendRoom];
SuspendData Suspend;

}  // namespace

uint8_t ParamCount() {
    const uint32_t count = PageParamCount();
    return count > 255 ? 255 : static_cast<uint8_t>(count);
}

uint8_t ParamStr(uint8_t index, char* buffer) {
    if (index == 0) {
        return 0;
    }
    const uint32_t length = PageParam(index, buffer);
    return length > 255 ? 255 : static_cast<uint8_t>(length);
}

// The page is told the code, then the module stops where it stands: the
// page ends its run on the trap that follows.
void ExitProgram(uint8_t code) {
    OutputClose();
    ConsoleShutDown();
    PageExit(code);
    __builtin_trap();
}

extern "C" {

// The reader's run, once per instance of the module.
__attribute__((export_name("run"))) void WebRun() {
    RunProgram();
    ExitProgram(0);
}

// The room where the module's stack waits, as the unwinding wants it: its
// start and its end.
__attribute__((export_name("suspend_data"))) uint32_t WebSuspendData() {
    Suspend.Start = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(SuspendStack));
    Suspend.End = Suspend.Start + SuspendRoom;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Suspend));
}

// The PC's state, for the page to draw the screen from.
__attribute__((export_name("pc_state"))) uint32_t WebPcStateAddress() {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&WebPc));
}

}  // extern "C"
