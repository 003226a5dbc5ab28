// Text to screen rows: one document row, the page, the one-row scroll through
// the console, and the title row.
#include "viewer/line_render.h"

#include "console/screen_writer.h"
#include "document/document_format.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "viewer/colours.h"

namespace {

constexpr uint16_t LastColumn = 80;

// Spaces from `column` for `width` cells, none of them beyond column 80.
void WriteSpaces(uint16_t column, uint8_t row, uint8_t attribute, uint16_t width) {
    if (column > LastColumn) {
        return;
    }
    uint16_t room = static_cast<uint16_t>(LastColumn + 1 - column);
    uint16_t count = width < room ? width : room;
    WriteAt(static_cast<uint8_t>(column), row, attribute,
            RepeatChar(' ', static_cast<uint8_t>(count)));
}

}  // namespace

void DrawLine(ViewState& view, uint8_t row) {
    view.Column = 1;
    // The highlight carries from row to row in TextAttr; a page starts plain.
    if (row == FirstDocumentRow) {
        TextAttr = NormalAttr;
    }
    // A row past the last line is blank, except for the row the Up command
    // draws: BottomLine may still count rows past the end while that row's
    // line is real.
    if (static_cast<uint16_t>(view.BottomLine + 1) > view.LineCount &&
        view.LastKey != ScanCode::Up) {
        WriteAt(1, row, TextAttr, RepeatChar(' ', 80));
        ++view.BottomLine;
        return;
    }
    // The last text byte is never drawn: it is the final CR of a text that
    // ends in one. Position 0 lies before the text and is never read.
    while (view.DrawPos >= 1 && view.DrawPos < view.TextLength) {
        uint8_t c = view.Text[view.DrawPos - 1];
        if (c == CarriageReturn || view.Column > LastColumn) {
            break;
        }
        view.LastKey = c;
        if (c == Tab) {
            WriteSpaces(view.Column, row, TextAttr, 8);
            ++view.DrawPos;
            view.Column = static_cast<uint16_t>(view.Column + 8);
        } else if (c == LinkMarker) {
            // A link marker takes no cell: SI and the digits after it. The
            // digits are read no further than the last text byte.
            view.DrawPos =
                LinkDigitsEnd(view.Text, static_cast<uint16_t>(view.DrawPos + 1), view.TextLength);
        } else if (IsStyleCode(c)) {
            ++view.DrawPos;
            TextAttr = SwitchesHighlightOn(c) ? HighlightAttr : NormalAttr;
        } else {
            char glyph = static_cast<char>(c);
            WriteAt(static_cast<uint8_t>(view.Column), row, TextAttr, &glyph, 1);
            ++view.DrawPos;
            ++view.Column;
        }
    }
    WriteSpaces(view.Column, row, TextAttr, 80);
    // Steps over the CR that ended the line (or, on an over-long line, the
    // byte after column 80).
    ++view.DrawPos;
    ++view.BottomLine;
}

void DrawPage(ViewState& view) {
    for (uint8_t row = FirstDocumentRow; row <= LastDocumentRow(); ++row) {
        DrawLine(view, row);
    }
}

void ScrollRows(uint8_t direction) {
    SetWindow(1, FirstDocumentRow, 80, LastDocumentRow());
    MoveCursor(1, 1);
    if (direction == 0) {
        DeleteLine();
    } else {
        InsertLine();
    }
    SetWindow(1, 1, 80, ScreenRows);
}

void DrawTitleRow(ViewState& view) {
    view.Column = 1;
    // The title: the header line without its first byte and its CR. Style
    // codes and markers are shown as glyphs here.
    for (view.ScanPos = 2; view.ScanPos + 2 <= view.BodyStart; ++view.ScanPos) {
        // Past column 80 nothing shows; Column stops there, since a title of
        // thousands of TABs would otherwise wrap it round to the screen.
        if (view.Column > LastColumn) {
            continue;
        }
        uint8_t c = view.Text[view.ScanPos - 1];
        if (c == Tab) {
            WriteSpaces(view.Column, TitleRow, StatusAttr, 8);
            view.Column = static_cast<uint16_t>(view.Column + 8);
        } else {
            if (view.Column <= LastColumn) {
                char glyph = static_cast<char>(c);
                WriteAt(static_cast<uint8_t>(view.Column), TitleRow, StatusAttr, &glyph, 1);
            }
            ++view.Column;
        }
    }
    WriteSpaces(view.Column, TitleRow, StatusAttr, 80);
    WriteAt(80, TitleRow, StatusAttr, " ");
}
