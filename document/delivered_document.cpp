// The document block the program is delivered with: a short guide to the
// reader, standing in the program's initialised data until a builder writes
// a document of its own into a copy of the program. The whole block is
// computed at compile time, so its bytes are in the program file.
#include "document/document_block.h"
#include "document/document_format.h"

namespace {

// "\x03" and the like are closed string pieces so that no hex escape swallows
// the letter after it. 3/4, 6/5 and 16/17 switch the highlight on and off.
constexpr const char* GuideLines[] = {
    "fdocreader: a guide to reading this document",
    "",
    "\tWelcome to \x03"
    "docreader\x04"
    ", a full-screen reader for one document.",
    "",
    "The document you are reading lives inside the program itself. The top row",
    "shows its title, the bottom row the keys and the number of the last line",
    "on the screen. Everything between them is the document.",
    "",
    "\x06"
    "Moving through the document\x05",
    "",
    "\tDown, Space     one line forward",
    "\tUp              one line back",
    "\tPgDn            one page forward",
    "\tPgUp            one page back",
    "\tHome            the start of the document",
    "\tEnd             the end of the document",
    "\tEsc             leave the reader",
    "",
    "A page forward keeps the last line of the old page as the first line of",
    "the new one, and a page back keeps the first line as the last, so that you",
    "never lose your place. \x10"
    "Try it now\x11"
    ": press PgDn and watch the line at",
    "the bottom move to the top.",
    "",
    "\x06"
    "Colours\x05",
    "",
    "Start the reader with a number from 0 to 18 to choose one of its colour",
    "schemes, for example \x03"
    "docreader 5\x04"
    ". Without a number it uses the colours",
    "stored with the document. A number out of range shows the valid range and",
    "ends the program.",
    "",
    "\x06"
    "Highlighted words\x05",
    "",
    "Words in a document can stand out in the highlight colour. There are three",
    "kinds: \x03"
    "underlined\x04"
    ", \x06"
    "bold\x05"
    " and \x10"
    "italic\x11"
    " words. On the screen they all",
    "look the same; on an Epson printer each kind is printed its own way.",
    "",
    "\x06"
    "Tabs\x05",
    "",
    "A tab is eight columns wide wherever it stands:",
    "\tone tab",
    "\t\ttwo tabs",
    "\t\t\tthree tabs",
    "",
    "\x06"
    "Finding, links, help and printing\x05",
    "",
    "Press F to find a text and R to find it again. Press F1 for a summary of",
    "the keys. Press P to print the document or to write it to a file.",
    "",
    "\x06"
    "Practice lines\x05",
    "",
    "The lines below are here so that there is plenty to scroll through.",
    "",
};

constexpr uint16_t PracticeLines = 99;
constexpr const char PracticeText[] = ": scroll with the arrows, page with PgUp and PgDn.";
constexpr const char ClosingLine[] =
    "\x03"
    "This is the end of the document.\x04"
    " Press Esc to leave.";

struct TextWriter {
    uint8_t* Buffer;
    uint16_t Length;

    constexpr void Put(char c) {
        Buffer[Length] = static_cast<uint8_t>(c);
        ++Length;
    }
    constexpr void PutText(const char* text) {
        for (; *text != '\0'; ++text) {
            Put(*text);
        }
    }
    constexpr void PutLineEnd() { Put(static_cast<char>(CarriageReturn)); }
};

// A character class map with the members first..last set.
constexpr void AddMembers(uint8_t* map, uint16_t first, uint16_t last) {
    for (uint16_t c = first; c <= last; ++c) {
        map[c / 8] = static_cast<uint8_t>(map[c / 8] | (1 << (c % 8)));
    }
}

constexpr DocumentBlock BuildDeliveredBlock() {
    DocumentBlock block{};
    block.PrintAllowed = 0;
    block.FileAllowed = 0;
    block.OutputError = 0;
    block.EpsonCodes = 1;
    block.StyleCharsToFile = 1;
    block.Reserved = 0;
    block.LinkCount = 0;
    block.ScreenOnly = 0;
    for (uint8_t code : StyleCodeSet) {
        AddMembers(block.StyleCodes, code, code);
    }
    AddMembers(block.DigitChars, '0', '9');
    // Characters 32..125 of a full map, of which bytes 4..15 are kept.
    uint8_t editable[32] = {};
    AddMembers(editable, 32, 125);
    for (uint8_t i = 0; i < 12; ++i) {
        block.EditableChars[i] = editable[4 + i];
    }
    block.BlockMarker[0] = 5;
    for (uint8_t i = 1; i <= 5; ++i) {
        block.BlockMarker[i] = 'Z';
    }

    TextWriter writer{block.TextBuffer, 0};
    for (const char* line : GuideLines) {
        writer.PutText(line);
        writer.PutLineEnd();
    }
    for (uint16_t n = 1; n <= PracticeLines; ++n) {
        writer.PutText("Practice line ");
        writer.Put(static_cast<char>('0' + n / 10));
        writer.Put(static_cast<char>('0' + n % 10));
        writer.PutText(PracticeText);
        writer.PutLineEnd();
    }
    writer.PutLineEnd();
    writer.PutText(ClosingLine);
    writer.PutLineEnd();
    uint16_t textLength = writer.Length;
    while (writer.Length < TextCapacity) {
        writer.Put(' ');
    }
    uint16_t stored = static_cast<uint16_t>(textLength + 1);
    block.StoredLength[0] = static_cast<uint8_t>(stored & 0xFF);
    block.StoredLength[1] = static_cast<uint8_t>(stored >> 8);

    block.StoredStatusAttr = 0x70;
    block.StoredNormalAttr = 0x0F;
    block.StoredHighlightAttr = 0x0E;
    return block;
}

// Evaluated here at compile time: the block below is then constant-initialised.
static_assert(BuildDeliveredBlock().BlockMarker[5] == 'Z', "the block is built at compile time");
static_assert(BuildDeliveredBlock().TextBuffer[TextCapacity - 1] == ' ', "the text leaves room");

}  // namespace

DocumentBlock TheDocumentBlock = BuildDeliveredBlock();
