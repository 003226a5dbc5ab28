// The start-up work on the document block: the header line and its print
// flags, the line index and the link table. A block damaged by a careless
// builder (a length out of range, a header without CR, too many lines, a
// stored link count) is read as far as it is sound and never beyond the text
// or the index.
#include "document/document_block.h"

#include "document/document_format.h"

namespace {

constexpr uint16_t LinkLinesLimit = 100;  // links count in body lines 1..99
// The index holds the lines, one end entry and, for a text that ends in CR,
// the sentinel: at most this many CRs in the body.
constexpr uint16_t MostBodyCrs = LineIndexCapacity - 2;

// The text's length from the stored length: a stored 0 reads as an empty
// text, and a length beyond the buffer as a full buffer.
uint16_t TextLengthFromBlock() {
    uint16_t stored = StoredLengthOf(TheDocumentBlock);
    if (stored == 0) {
        return 0;
    }
    if (stored > TextCapacity + 1) {
        return TextCapacity;
    }
    return static_cast<uint16_t>(stored - 1);
}

}  // namespace

void PrepareDocument(ViewState& view) {
    const uint8_t* text = TheDocumentBlock.TextBuffer;
    view.Text = text;
    view.TextLength = TextLengthFromBlock();
    view.BodyStart = 1;
    // Only bytes 1..TextLength are ever read: what lies after the text in the
    // buffer is ignored, whatever it holds.
    if (view.TextLength >= 1 && IsHeaderLetter(text[0])) {
        while (view.BodyStart <= view.TextLength && text[view.BodyStart - 1] != CarriageReturn) {
            ++view.BodyStart;
        }
        // Past the header's CR; a header without CR runs to the end of the
        // text as though a CR followed it, and the body is empty.
        ++view.BodyStart;
        TheDocumentBlock.FileAllowed = text[0] == PrintAndFileHeader ? 1 : 0;
        TheDocumentBlock.PrintAllowed = text[0] == PrintHeader ? 1 : 0;
    }
    view.DrawPos = view.BodyStart;

    // The link count starts from 0 whatever the block holds, so that no entry
    // is read that this scan did not set.
    TheDocumentBlock.LinkCount = 0;
    view.BottomLine = 1;
    view.LineStart[1] = view.BodyStart;
    for (view.ScanPos = view.BodyStart; view.ScanPos <= view.TextLength; ++view.ScanPos) {
        uint8_t c = text[view.ScanPos - 1];
        if (c == CarriageReturn) {
            if (view.BottomLine > MostBodyCrs) {
                // One CR more than the index holds: the text ends at the CR
                // before it, and the rest is not shown.
                view.TextLength = static_cast<uint16_t>(view.LineStart[view.BottomLine] - 1);
                break;
            }
            ++view.BottomLine;
            view.LineStart[view.BottomLine] = static_cast<uint16_t>(view.ScanPos + 1);
        } else if (view.BottomLine < LinkLinesLimit && c == LinkMarker &&
                   TheDocumentBlock.LinkCount < LinkTableCapacity) {
            ++TheDocumentBlock.LinkCount;
            view.LinkTable[TheDocumentBlock.LinkCount] = view.ScanPos;
        }
    }
    view.LineStart[view.BottomLine + 1] = LineIndexSentinel;
    bool headerWithoutCr = view.BodyStart > view.TextLength + 1;
    bool endsInCr = view.TextLength >= 1 && text[view.TextLength - 1] == CarriageReturn;
    if (!endsInCr && !headerWithoutCr) {
        // A last line without CR: its end entry replaces the sentinel.
        ++view.BottomLine;
        view.LineStart[view.BottomLine] =
            static_cast<uint16_t>(view.LineStart[view.BottomLine - 1] + 1);
    }
    view.LineCount = static_cast<uint16_t>(view.BottomLine - 1);
}

uint16_t LinkDigitsEnd(const uint8_t* text, uint16_t first, uint16_t last) {
    uint16_t pos = first;
    while (pos <= last && IsDigitChar(text[pos - 1])) {
        ++pos;
    }
    return pos;
}

bool HasLinks() {
    return TheDocumentBlock.LinkCount > 0;
}
