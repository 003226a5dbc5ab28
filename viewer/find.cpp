// Find (key F) and repeat-find (key R): the prompt, the scan for the first
// match in text order, the page placed around it and the match highlighted.
#include "viewer/find.h"

#include "console/field_editor.h"
#include "console/keys_prompts.h"
#include "console/screen_writer.h"
#include "console/short_string.h"
#include "document/document_format.h"
#include "viewer/colours.h"
#include "viewer/line_render.h"
#include "viewer/status_row.h"

ShortString FindText;
ShortString FindUpper;

namespace {

constexpr uint8_t FindMaxLength = 28;
constexpr uint8_t FindFieldColumn = 7;
constexpr uint8_t KeyFind = 'F';
// The row on which the line of a match stands once it is far enough down.
constexpr uint16_t MatchRow = 12;

uint8_t CharAt(const ViewState& view, uint16_t pos) {
    return view.Text[pos - 1];
}

// Tries a match whose first character is at `start`: style codes inside it
// are passed over, any other mismatch (CR included) ends the try. On success
// ScanPos is the match's last character.
bool MatchesAt(ViewState& view, uint16_t start) {
    uint16_t pos = start;
    view.MatchIndex = 1;
    while (view.MatchIndex <= view.FindLength) {
        if (pos > view.TextLength) {
            return false;
        }
        const uint8_t c = CharAt(view, pos);
        if (UpperCase(c) == static_cast<uint8_t>(FindUpper.Chars[view.MatchIndex - 1])) {
            ++view.MatchIndex;
        } else if (!IsStyleCode(c) || view.MatchIndex == 1) {
            return false;
        }
        ++pos;
    }
    view.ScanPos = static_cast<uint16_t>(pos - 1);
    return true;
}

// Every position from `start` on is tried as the first character of a match,
// so a partial match that breaks is retried from its next character ("AB" is
// found in "AAB"). Clears Searching on success.
bool FindNext(ViewState& view, uint16_t start) {
    for (uint16_t pos = start; pos <= view.TextLength && view.Searching; ++pos) {
        if (MatchesAt(view, pos)) {
            view.Searching = 0;
        }
    }
    return !view.Searching;
}

// The match's first character: the FindLength-th character that is not a
// style code, counting back from its last (ScanPos).
uint16_t MatchStart(const ViewState& view) {
    uint16_t matchStart = view.ScanPos;
    uint8_t counted = 0;
    while (true) {
        if (!IsStyleCode(CharAt(view, matchStart))) {
            ++counted;
        }
        if (counted == view.FindLength || matchStart == 1) {
            break;
        }
        --matchStart;
    }
    return matchStart;
}

// Rewrites the match of the last successful search over the drawn page. Its
// column is worked out from the start of its line, counting what the line
// drawer shows before it: a TAB takes 8 columns; a style code, and a link
// marker's SI with the digits right after it, take none. A style code after
// the SI ends the marker, so digits after that code are drawn and count.
void HighlightMatch(ViewState& view, uint8_t attribute) {
    if (view.FoundLine < 2) {
        return;
    }
    const uint16_t matchStart = MatchStart(view);
    const uint16_t line = static_cast<uint16_t>(view.FoundLine - 1);
    const uint16_t lineStart = view.LineStart[line];
    uint16_t tabs = 0;
    uint16_t hidden = 0;
    uint16_t pos = lineStart;
    // The characters before S. When S is one of a marker's hidden digits, the
    // match is written where the marker stands.
    while (pos < matchStart) {
        const uint8_t c = CharAt(view, pos);
        if (c == Tab) {
            ++tabs;
        } else if (IsStyleCode(c)) {
            ++hidden;
        } else if (c == LinkMarker) {
            // The SI and its digits before S.
            const uint16_t digitsEnd = LinkDigitsEnd(view.Text, static_cast<uint16_t>(pos + 1),
                                                     static_cast<uint16_t>(matchStart - 1));
            hidden = static_cast<uint16_t>(hidden + digitsEnd - pos);
            pos = static_cast<uint16_t>(digitsEnd - 1);
        }
        ++pos;
    }
    const int32_t column = static_cast<int32_t>(matchStart - lineStart + 1) + 7 * tabs - hidden;
    const uint16_t row = view.FoundLine < MatchRow ? view.FoundLine : MatchRow;
    if (row < FirstDocumentRow || row > LastDocumentRow()) {
        return;
    }

    // Only cells of the match's own row are written.
    uint8_t written = 0;
    for (pos = matchStart; written < view.FindLength && pos <= view.TextLength; ++pos) {
        const uint8_t c = CharAt(view, pos);
        if (IsStyleCode(c)) {
            continue;
        }
        const int32_t cellColumn = column + written;
        if (cellColumn >= 1 && cellColumn <= 80) {
            const char cell = static_cast<char>(c);
            WriteAt(static_cast<uint8_t>(cellColumn), static_cast<uint8_t>(row), attribute, &cell,
                    1);
        }
        ++written;
    }
}

}  // namespace

void FindCommand(ViewState& view) {
    const bool newFind = view.LastKey == KeyFind;
    if (newFind) {
        WriteAt(1, ScreenRows, PromptAttr, "Find: ");
        FindText = FieldEditor(FindFieldColumn, ScreenRows, FindText, FindMaxLength, EditorResult);
        DrawStatusRow();
    }
    // EditorResult is the last field edit's, even one of the print dialog:
    // R after an Esc there finds nothing until the next Enter.
    if (FindText.Length == 0 || EditorResult == 0) {
        return;
    }

    view.FindLength = FindText.Length;
    FindUpper = FindText;
    for (uint8_t i = 0; i < view.FindLength; ++i) {
        FindUpper.Chars[i] = static_cast<char>(UpperCase(static_cast<uint8_t>(FindUpper.Chars[i])));
    }
    view.MatchIndex = 1;
    // LastFindPos 0 stands for "no successful search yet": R then starts where
    // F does.
    const uint16_t start = newFind || view.LastFindPos == 0
                               ? view.BodyStart
                               : static_cast<uint16_t>(view.LastFindPos + 1);
    view.Searching = 1;
    WriteAt(1, ScreenRows, MakeAttr(15, 1), "Searching . . . ");

    const bool found = FindNext(view, start);
    DrawStatusRow();
    DrawPosition(view);
    if (!found) {
        ShowMessage("    NOT FOUND  ");
        return;
    }

    view.LastFindPos = view.ScanPos;
    view.FoundLine = 1;
    while (view.FoundLine <= view.LineCount && view.LineStart[view.FoundLine] <= view.LastFindPos) {
        ++view.FoundLine;
    }
    view.BottomLine =
        view.FoundLine >= MatchRow ? static_cast<uint16_t>(view.FoundLine - MatchRow) : 0;
    view.DrawPos = view.LineStart[view.BottomLine + 1];
    DrawPage(view);
    DrawPosition(view);
    view.ScanPos = view.LastFindPos;
    HighlightMatch(view, IsColourScreen() ? MakeAttr(10, 1) : MakeAttr(0, 7));
}
