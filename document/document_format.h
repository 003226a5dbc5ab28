// The document format that the reader and the builder share: the bytes with
// a meaning of their own in the text, and the letters that open a header
// line. The builder writes what the reader takes, so both spell it here.
#pragma once

#include <stdint.h>

constexpr uint8_t Tab = 9;
// Ends every line; the text has no LF.
constexpr uint8_t CarriageReturn = 13;
// A link: this byte, then the decimal digits of the body line it leads to.
constexpr uint8_t LinkMarker = 15;

// The style codes: on the screen each one switches the highlight on or off,
// on the printer it becomes the Epson sequence of its style.
constexpr uint8_t UnderlineOn = 3;
constexpr uint8_t UnderlineOff = 4;
constexpr uint8_t BoldOff = 5;
constexpr uint8_t BoldOn = 6;
constexpr uint8_t ItalicOn = 16;
constexpr uint8_t ItalicOff = 17;

constexpr uint8_t StyleCodeCount = 6;
constexpr uint8_t StyleCodeSet[StyleCodeCount] = {UnderlineOn, UnderlineOff, BoldOff,
                                                  BoldOn,      ItalicOn,     ItalicOff};

constexpr bool InStyleCodeSet(uint8_t c) {
    return c == UnderlineOn || c == UnderlineOff || c == BoldOff || c == BoldOn || c == ItalicOn ||
           c == ItalicOff;
}

// The style codes that switch the highlight on; the others switch it off.
constexpr bool SwitchesHighlightOn(uint8_t c) {
    return c == UnderlineOn || c == BoldOn || c == ItalicOn;
}

// The first character of a header line: the rest of the line is the title;
// 'p' offers printing, 'f' printing and files, '#' neither.
constexpr uint8_t TitleOnlyHeader = '#';
constexpr uint8_t PrintHeader = 'p';
constexpr uint8_t PrintAndFileHeader = 'f';

constexpr bool IsHeaderLetter(uint8_t c) {
    return c == TitleOnlyHeader || c == PrintHeader || c == PrintAndFileHeader;
}
