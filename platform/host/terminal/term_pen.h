// Pens and glyphs: how a PC cell (character and attribute) looks on the
// terminal, as a pen (colours and text attributes) and a glyph, for a
// terminal with 16 colours, 8 or none; and the bytes that change the
// terminal's pen from one to another.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/terminal/term_capabilities.h"

enum class Palette { Monochrome, EightColours, SixteenColours };

// A pen: what the terminal draws the next character with. Colours in bits
// 0..3 (foreground) and 4..7 (background), then the flags.
using Pen = uint16_t;
constexpr Pen PenBold = 1 << 8;
constexpr Pen PenUnderline = 1 << 9;
constexpr Pen PenReverse = 1 << 10;
constexpr Pen PenBlink = 1 << 11;
constexpr Pen PenLineDrawing = 1 << 12;  // the terminal's alternate character set
constexpr Pen PenDefaultColours = 1 << 13;
constexpr Pen PenAttributes = PenBold | PenUnderline | PenReverse | PenBlink;
constexpr Pen PlainPen = PenDefaultColours;

// A cell as the terminal shows it: the glyph's code point above its pen.
using Look = uint64_t;
constexpr Look NotShown = ~Look{0};

inline Look MakeLook(uint32_t glyph, Pen pen) {
    return (Look{glyph} << 16) | pen;
}
inline Pen PenOf(Look look) {
    return static_cast<Pen>(look & 0xFFFF);
}
inline uint32_t GlyphOf(Look look) {
    return static_cast<uint32_t>(look >> 16);
}

// How the cells of the model look on one terminal.
struct LookSettings {
    const Capabilities* Caps;
    Palette Colours;
    // The terminal shows Unicode (a UTF-8 locale): glyphs one column wide
    // (as the C library's wcwidth tells) are sent as they are.
    bool Utf8;
};

// Outside UTF-8, the terminal's line-drawing character for a code page 437
// byte (box drawing, shades, arrows, a few signs; double lines as single
// ones); 0 where the plain ASCII stand-in serves.
char LineDrawingGlyph(const Capabilities& caps, uint8_t c);

// How a model cell (attribute above character) looks, with bit 7 of the
// attribute blinking while `blink`. A blank shows neither bold nor blink:
// its look leaves them out, so that it can be erased, and any pen that adds
// only them draws it (DrawsLook).
Look LookOf(const LookSettings& settings, uint16_t cell, bool blink);

// Pen attributes a blank does not show.
constexpr Pen PenUnseenOnBlank = PenBold | PenBlink;

// True when drawing `look` in `pen` (-1: unknown) shows `look`: in its own
// pen, or for a blank in its pen with bold or blink added.
inline bool DrawsLook(int pen, Look look) {
    if (pen < 0) {
        return false;
    }
    if (pen == PenOf(look)) {
        return true;
    }
    return GlyphOf(look) == ' ' && (pen & ~PenUnseenOnBlank) == PenOf(look);
}

// What an erase (el, clear, a scroll's new rows) leaves when done with `pen`:
// blanks in its colours where the terminal erases in the background colour,
// else blanks in the terminal's own colours. Attributes never carry over.
inline Pen ErasePen(const Capabilities& caps, Pen pen) {
    if (!caps.BackColourErase || (pen & PenDefaultColours) != 0) {
        return PlainPen;
    }
    return static_cast<Pen>(pen & 0xFF);
}

// True when erasing leaves exactly `look`.
inline bool Erasable(const Capabilities& caps, Look look) {
    return GlyphOf(look) == ' ' && (PenOf(look) & (PenAttributes | PenLineDrawing)) == 0 &&
           ErasePen(caps, PenOf(look)) == PenOf(look);
}

// The bytes that change the terminal's pen from `from` (-1: unknown) to `to`.
std::string PenChange(const Capabilities& caps, int from, Pen to);
// The same appended to `out`.
void AppendPenChange(std::string& out, const Capabilities& caps, int from, Pen to);
