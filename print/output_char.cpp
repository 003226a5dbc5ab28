// One document character to printer or file bytes. On the printer the style
// codes become Epson ESC/P sequences (or nothing without Epson codes); in a
// file they go out raw or are dropped. A tab is always eight spaces and a CR
// a CR LF line end. Each sequence goes to the channel as one write.
#include "print/output_char.h"

#include "document/document_block.h"
#include "document/document_format.h"
#include "platform/key_codes.h"
#include "platform/output_target.h"
#include "print/print_job.h"

namespace {

// Counted commands: the length byte first.
const uint8_t UnderlineOnCommand[] = {2, 0x2D, 0x01};
const uint8_t UnderlineOffCommand[] = {2, 0x2D, 0x00};
const uint8_t EmphasizedOnCommand[] = {1, 0x45};
const uint8_t EmphasizedOffCommand[] = {1, 0x46};
const uint8_t ItalicOnCommand[] = {1, 0x34};
const uint8_t ItalicOffCommand[] = {1, 0x35};

// The escape command for a style code, or nullptr for any other character.
const uint8_t* StyleCommand(uint8_t c) {
    switch (c) {
        case UnderlineOn:
            return UnderlineOnCommand;
        case UnderlineOff:
            return UnderlineOffCommand;
        case BoldOff:
            return EmphasizedOffCommand;
        case BoldOn:
            return EmphasizedOnCommand;
        case ItalicOn:
            return ItalicOnCommand;
        case ItalicOff:
            return ItalicOffCommand;
        default:
            return nullptr;
    }
}

void WriteEightSpaces() {
    static const uint8_t spaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    OutputWrite(spaces, 8);
}

// ESC and the bytes of a counted command (length byte first), when EpsonCodes
// is set.
void SendEscape(const uint8_t* command) {
    if (!TheDocumentBlock.EpsonCodes) {
        return;
    }
    uint8_t sequence[8];
    const uint8_t length = command[0];
    sequence[0] = EscKey;
    for (uint8_t i = 0; i < length; ++i) {
        sequence[1 + i] = command[1 + i];
    }
    OutputWrite(sequence, static_cast<uint16_t>(length + 1));
}

}  // namespace

void OutputChar(uint8_t c) {
    const uint8_t* command = StyleCommand(c);
    if (c == CarriageReturn) {
        OutputLineEnd();
    } else if (c == Tab) {
        WriteEightSpaces();
    } else if (command == nullptr) {
        OutputWrite(&c, 1);
    } else if (!ToFile) {
        SendEscape(command);
    } else if (TheDocumentBlock.StyleCharsToFile) {
        OutputWrite(&c, 1);
    }
    // Read after every character, also when nothing went out: it then reports
    // an error left by an earlier write (a heading, a form feed).
    TheDocumentBlock.OutputError = OutputTakeError() ? 1 : 0;
}
