// The console's text output that every target writes the same way over
// WriteText: single characters, whole numbers and line ends, and the one
// decimal formatter of the program.
#include "platform/console.h"

uint8_t FormatDecimal(int32_t value, char* text) {
    char reversed[DecimalRoom];
    uint8_t count = 0;
    // Unsigned, so that the lowest int32 value turns positive without overflow.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    uint8_t length = 0;
    if (value < 0) {
        text[length++] = '-';
    }
    while (count > 0) {
        text[length++] = reversed[--count];
    }
    return length;
}

void WriteChar(char c) {
    WriteText(&c, 1);
}

void WriteNumber(int32_t value, uint8_t minWidth) {
    // One write for the padding and the digits together.
    char text[255 + DecimalRoom];
    char digits[DecimalRoom];
    const uint8_t count = FormatDecimal(value, digits);
    uint16_t length = 0;
    for (uint8_t pad = count; pad < minWidth; ++pad) {
        text[length++] = ' ';
    }
    for (uint8_t i = 0; i < count; ++i) {
        text[length++] = digits[i];
    }
    WriteText(text, length);
}

void WriteLineEnd() {
    WriteText("\r\n", 2);
}
