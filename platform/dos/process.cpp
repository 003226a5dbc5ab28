// The process around the reader on DOS: its command line from the PSP, its end
// through int 21h AH=4Ch, and the entry that the start-up code calls.
#include "platform/process.h"

#include "platform/dos/dos_calls.h"
#include "platform/output_target.h"

namespace {

// The PSP's command tail: a length byte at 80h, then the text up to a CR.
constexpr uint16_t CommandTailOffset = 0x80;
constexpr uint8_t CommandTailMax = 127;

char Tail[CommandTailMax];
uint8_t TailLength = 0;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

// The parameter `index` (from 1) as a start and a length in Tail; false when
// there are fewer parameters.
bool FindParam(uint8_t index, uint8_t& start, uint8_t& length) {
    uint8_t i = 0;
    for (uint8_t found = 0;;) {
        while (i < TailLength && IsSeparator(Tail[i])) {
            ++i;
        }
        if (i >= TailLength) {
            return false;
        }
        start = i;
        while (i < TailLength && !IsSeparator(Tail[i])) {
            ++i;
        }
        if (++found == index) {
            length = static_cast<uint8_t>(i - start);
            return true;
        }
    }
}

}  // namespace

void SaveCommandTail() {
    uint16_t psp = ProgramSegment();
    uint8_t length = FarReadByte(psp, CommandTailOffset);
    if (length > CommandTailMax) {
        length = CommandTailMax;
    }
    TailLength = 0;
    for (; TailLength < length; ++TailLength) {
        char c = static_cast<char>(
            FarReadByte(psp, static_cast<uint16_t>(CommandTailOffset + 1 + TailLength)));
        if (c == '\r') {
            break;
        }
        Tail[TailLength] = c;
    }
}

uint8_t ParamCount() {
    uint8_t count = 0;
    uint8_t start;
    uint8_t length;
    while (FindParam(static_cast<uint8_t>(count + 1), start, length)) {
        ++count;
    }
    return count;
}

// The program's name (index 0) is not kept: it gives the empty text, as does
// an index past the last parameter.
uint8_t ParamStr(uint8_t index, char* buffer) {
    uint8_t start;
    uint8_t length;
    if (index == 0 || !FindParam(index, start, length)) {
        return 0;
    }
    for (uint8_t i = 0; i < length; ++i) {
        buffer[i] = Tail[start + i];
    }
    return length;
}

// Every way out closes an output still open (Ctrl-Break in a file job above
// all), so that what the job passed on leaves the file's buffer, gives the
// screen back as the start found it and puts the interrupt vectors back.
void ExitProgram(uint8_t code) {
    OutputClose();
    ConsoleShutDown();
    RemoveBreakHandlers();
    DosRegisters regs = {static_cast<uint16_t>(0x4C00 | code), 0, 0, 0, false};
    DosCall(regs);
    for (;;) {
    }
}

// Called once by the start-up code with the BSS cleared and the static
// initialisers run.
extern "C" void DosMain() {
    SaveCommandTail();
    RunProgram();
    ExitProgram(0);
}
