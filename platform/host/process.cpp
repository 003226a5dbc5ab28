// The process around the reader on a host: the command line the front
// recorded, and the end of the program: what must be closed first, then the
// front.
#include <string>
#include <vector>

#include "platform/host/front.h"
#include "platform/host/host_process.h"
#include "platform/process.h"

namespace {

constexpr size_t MaxParamLength = 255;
constexpr size_t MaxParams = 255;

// Entry 0 is the program's name.
std::vector<std::string> CommandLine{"docreader"};

void (*CloseBeforeExit)() = nullptr;

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
    CommandLine.clear();
    for (int i = 0; i < argc; ++i) {
        CommandLine.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    if (CommandLine.empty()) {
        CommandLine.emplace_back("docreader");
    }
}

uint8_t ParamCount() {
    size_t count = CommandLine.size() - 1;
    return static_cast<uint8_t>(count > MaxParams ? MaxParams : count);
}

// Index 0 gives the program's name, as DOS does; an index past the last
// parameter gives the empty text.
uint8_t ParamStr(uint8_t index, char* buffer) {
    if (index > ParamCount()) {
        return 0;
    }
    const std::string& param = CommandLine[index];
    size_t length = param.size() > MaxParamLength ? MaxParamLength : param.size();
    for (size_t i = 0; i < length; ++i) {
        buffer[i] = param[i];
    }
    return static_cast<uint8_t>(length);
}

void SetCloseBeforeExit(void (*closeOutput)()) {
    CloseBeforeExit = closeOutput;
}

void ExitProgram(uint8_t code) {
    // Taken off first, so that an end reached from inside the close cannot
    // run it again.
    void (*closeOutput)() = CloseBeforeExit;
    CloseBeforeExit = nullptr;
    if (closeOutput != nullptr) {
        closeOutput();
    }
    FrontExit(code);
}
