// The process around the reader on a host: the command line the front
// recorded, and the end of the program: what must be closed first, then the
// front.
#include <string>
#include <vector>

#include "platform/host/front.h"
#include "platform/host/host.h"
#include "platform/process.h"

namespace {

constexpr size_t MaxParamLength = 255;
constexpr size_t MaxParams = 255;

// Entry 0 is the program's name.
std::vector<std::string> commandLine{"docreader"};

void (*closeBeforeExit)() = nullptr;

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
    commandLine.clear();
    for (int i = 0; i < argc; ++i)
        commandLine.emplace_back(argv[i] != nullptr ? argv[i] : "");
    if (commandLine.empty())
        commandLine.emplace_back("docreader");
}

uint8_t ParamCount() {
    size_t count = commandLine.size() - 1;
    return static_cast<uint8_t>(count > MaxParams ? MaxParams : count);
}

// Index 0 gives the program's name, as DOS does; an index past the last
// parameter gives the empty text.
uint8_t ParamStr(uint8_t index, char* buffer) {
    if (index > ParamCount())
        return 0;
    const std::string& param = commandLine[index];
    size_t length = param.size() > MaxParamLength ? MaxParamLength : param.size();
    for (size_t i = 0; i < length; ++i)
        buffer[i] = param[i];
    return static_cast<uint8_t>(length);
}

void SetCloseBeforeExit(void (*close)()) {
    closeBeforeExit = close;
}

void ExitProgram(uint8_t code) {
    // Taken off first, so that an end reached from inside the close cannot
    // run it again.
    void (*close)() = closeBeforeExit;
    closeBeforeExit = nullptr;
    if (close != nullptr) {
        close();
    }
    FrontExit(code);
}
