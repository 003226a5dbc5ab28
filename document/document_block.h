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
    // Set from the header line at start-up (the stored values stand without
    // one); read by the key loop, the status row, the help box and the dialog.
    uint8_t PrintAllowed;
    uint8_t FileAllowed;
    // Written by the output channel after every character, read by the print
    // job; each open of the channel clears it.
    uint8_t OutputError;
    // Answers of the print dialog, read by the character translation during
    // the job; each job asks again before it reads them.
    uint8_t EpsonCodes;
    uint8_t StyleCharsToFile;
    uint8_t Reserved;
    // Counted by PrepareDocument; read by the menu links and the help box.
    uint8_t LinkCount;
    // The dialog's range answer: decides the range and whether the page
    // length is asked.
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

// The position after the digits of a link marker that start at `first`: the
// first position from there that is not a digit, or `last` + 1. The line
// drawer, the menu links and the print job read up to the text's (or the
// range's) end; find's highlight stops before the match it places, so that
// a match starting among a marker's digits is written where the marker
// stands. A style code ends the digits for every caller.
uint16_t LinkDigitsEnd(const uint8_t* text, uint16_t first, uint16_t last);

inline uint16_t StoredLengthOf(const DocumentBlock& block) {
    return static_cast<uint16_t>(block.StoredLength[0] | (block.StoredLength[1] << 8));
}

// The viewer's shared state, owned by RunViewer for the whole run. Fields
// that carry a value from one command to a later one, or that two parts
// write, say so.
struct ViewState {
    // Where the last successful find ended (0: none yet); R starts after it.
    uint16_t LastFindPos;
    uint16_t MatchIndex;
    // The find text's length, kept from the search for its highlight.
    uint8_t FindLength;
    uint8_t MidLine;
    // The console attribute found at start-up; the shut-down clears with it.
    uint8_t SavedAttr;
    uint16_t PageNumber;
    uint16_t BodyStart;
    // The next cell's column while the line drawer or the title row draws.
    uint16_t Column;
    // The first byte of TextBuffer: the byte at position p is Text[p - 1].
    const uint8_t* Text;
    // Written by find (the line of a match) and by a link jump (its target).
    uint16_t FoundLine;
    uint16_t LinesOnPage;
    // The line on the bottom document row, which every command starts from;
    // while a page is drawn, the last line drawn (the drawer adds 1 a row);
    // during the index build, the line counter. A page past the end counts
    // its blank rows too, so it may exceed LineCount.
    uint16_t BottomLine;
    // A cursor shared by the line index build, the title row drawer and find,
    // which leaves the match's last character here for its highlight.
    uint16_t ScanPos;
    uint16_t LineCount;
    // The next byte the line drawer takes; every command that draws a page
    // sets it first.
    uint16_t DrawPos;
    uint16_t TextLength;
    // Two meanings: the last key, upper-cased, which the key loop dispatches
    // and the yes/no questions answer in; and, once a row is drawn, the last
    // byte the line drawer examined. The Up command draws its new top row
    // while LastKey still holds the Up key, which lets that row show a line
    // even when BottomLine counts blank rows past the end.
    uint8_t LastKey;
    // Entries 1..7000; entry 0 is unused so that LineStart[i] is line i.
    uint16_t LineStart[LineIndexCapacity + 1];
    uint8_t Searching;
    // The printer page length, 66 at start-up; a job's answer stays for the
    // next job's question.
    uint8_t PageLength;
    // Entries 1..9; entry 0 is unused.
    uint16_t LinkTable[LinkTableCapacity + 1];
};

// Finds the header line, sets the print flags from it, and builds the line
// index and the link table. Runs once at start-up.
void PrepareDocument(ViewState& view);

// True when the document has at least one link in the link table.
bool HasLinks();
