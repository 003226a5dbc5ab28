// The document inside the program: the DocumentBlock record with its exact
// byte layout (an outside builder finds it by its fixed bytes and patches a
// copy of the program), the viewer's shared ViewState, and the start-up work
// that derives the line index and the link table from the text.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr uint16_t TextCapacity = 10000;
constexpr uint16_t LineIndexCapacity = 7000;
constexpr uint8_t LinkTableCapacity = 9;
constexpr uint16_t LineIndexSentinel = 65520;

// A character class: character c is a member when bit (c mod 8) of byte
// (c div 8) is set.
inline bool InCharClass(const uint8_t* map, uint8_t c) {
    return (map[c >> 3] >> (c & 7)) & 1;
}

struct DocumentBlock {
    uint8_t PrintAllowed;
    uint8_t FileAllowed;
    uint8_t OutputError;
    uint8_t EpsonCodes;
    uint8_t StyleCharsToFile;
    uint8_t Reserved;
    uint8_t LinkCount;
    uint8_t ScreenOnly;
    uint8_t StyleCodes[32];
    uint8_t DigitChars[32];
    // Bytes 4..15 of a 256-bit map: characters 32..127.
    uint8_t EditableChars[12];
    // Text length plus one, little-endian.
    uint8_t StoredLength[2];
    // Length byte 5 and "ZZZZZ".
    uint8_t BlockMarker[6];
    uint8_t TextBuffer[TextCapacity];
    uint8_t StoredStatusAttr;
    uint8_t StoredNormalAttr;
    uint8_t StoredHighlightAttr;
};

static_assert(sizeof(DocumentBlock) == 10095, "the block is 10,095 bytes");
static_assert(offsetof(DocumentBlock, PrintAllowed) == 0, "layout");
static_assert(offsetof(DocumentBlock, FileAllowed) == 1, "layout");
static_assert(offsetof(DocumentBlock, OutputError) == 2, "layout");
static_assert(offsetof(DocumentBlock, EpsonCodes) == 3, "layout");
static_assert(offsetof(DocumentBlock, StyleCharsToFile) == 4, "layout");
static_assert(offsetof(DocumentBlock, Reserved) == 5, "layout");
static_assert(offsetof(DocumentBlock, LinkCount) == 6, "layout");
static_assert(offsetof(DocumentBlock, ScreenOnly) == 7, "layout");
static_assert(offsetof(DocumentBlock, StyleCodes) == 8, "layout");
static_assert(offsetof(DocumentBlock, DigitChars) == 40, "layout");
static_assert(offsetof(DocumentBlock, EditableChars) == 72, "layout");
static_assert(offsetof(DocumentBlock, StoredLength) == 84, "layout");
static_assert(offsetof(DocumentBlock, BlockMarker) == 86, "layout");
static_assert(offsetof(DocumentBlock, TextBuffer) == 92, "layout");
static_assert(offsetof(DocumentBlock, StoredStatusAttr) == 10092, "layout");
static_assert(offsetof(DocumentBlock, StoredNormalAttr) == 10093, "layout");
static_assert(offsetof(DocumentBlock, StoredHighlightAttr) == 10094, "layout");

// The block the program is delivered with; initialised data, not constant, so
// that its bytes stand in the program file for the builder to patch.
extern DocumentBlock TheDocumentBlock;

// Membership in the block's own classes: the style codes and the digits of a
// link marker.
inline bool IsStyleCode(uint8_t c) {
    return InCharClass(TheDocumentBlock.StyleCodes, c);
}
inline bool IsDigitChar(uint8_t c) {
    return InCharClass(TheDocumentBlock.DigitChars, c);
}

inline uint16_t StoredLengthOf(const DocumentBlock& block) {
    return static_cast<uint16_t>(block.StoredLength[0] | (block.StoredLength[1] << 8));
}

// The viewer's shared state, owned by RunViewer for the whole run.
struct ViewState {
    uint16_t LastFindPos;
    uint16_t MatchIndex;
    uint8_t FindLength;
    uint8_t MidLine;
    uint8_t SavedAttr;
    uint16_t PageNumber;
    uint16_t BodyStart;
    uint16_t Column;
    // The first byte of TextBuffer: the byte at position p is Text[p - 1].
    const uint8_t* Text;
    uint16_t FoundLine;
    uint16_t LinesOnPage;
    uint16_t BottomLine;
    uint16_t ScanPos;
    uint16_t LineCount;
    uint16_t DrawPos;
    uint16_t TextLength;
    uint8_t LastKey;
    // Entries 1..7000; entry 0 is unused so that LineStart[i] is line i.
    uint16_t LineStart[LineIndexCapacity + 1];
    uint8_t Searching;
    uint8_t PageLength;
    // Entries 1..9; entry 0 is unused.
    uint16_t LinkTable[LinkTableCapacity + 1];
};

// Finds the header line, sets the print flags from it, and builds the line
// index and the link table. Runs once at start-up.
void PrepareDocument(ViewState& view);

// True when the document has at least one link in the link table.
bool HasLinks();
