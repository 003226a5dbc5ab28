// Menu links and line jumps: a link marker (the character 15 and the digits of
// a body line number) followed to its line, the digit keys that pick a menu
// entry on the page, and Alt-0..Alt-9 for the main menu and its first links.
#include "viewer/menu_links.h"

#include "console/keys_prompts.h"
#include "console/number_conversion.h"
#include "document/document_format.h"
#include "platform/console.h"
#include "viewer/colours.h"
#include "viewer/line_render.h"

namespace {

constexpr uint8_t CharBell = 7;
constexpr uint8_t LinkDigitsKept = 5;
// Alt-0 shows the main menu with the first link's line on this document row
// (the page from eight lines above it), or the first page when the line is
// higher up.
constexpr uint16_t MainMenuRow = 9;

uint8_t CharAt(const ViewState& view, uint16_t pos) {
    return view.Text[pos - 1];
}

// Jumps to the line named by the marker whose link byte is at `markerPos`,
// or reports "Invalid line number".
void JumpToLink(ViewState& view, uint16_t markerPos) {
    ShortString digits;
    digits.Length = 0;
    const uint16_t digitsEnd =
        LinkDigitsEnd(view.Text, static_cast<uint16_t>(markerPos + 1), view.TextLength);
    for (uint16_t pos = static_cast<uint16_t>(markerPos + 1); pos < digitsEnd; ++pos) {
        if (digits.Length < LinkDigitsKept) {
            digits.Chars[digits.Length++] = static_cast<char>(CharAt(view, pos));
        }
    }

    int32_t number = 0;
    const bool converted = ConvertNumber(digits, number);
    // Only the low 16 bits count: 65537 names line 1. Line 0 names no line.
    view.FoundLine = static_cast<uint16_t>(number & 0xFFFF);
    if (!converted || view.FoundLine == 0 || view.FoundLine > view.LineCount) {
        WriteChar(static_cast<char>(CharBell));
        ShowMessage("Invalid line number");
        return;
    }
    view.BottomLine = static_cast<uint16_t>(view.FoundLine - 1);
    view.DrawPos = view.LineStart[view.FoundLine];
    DrawPage(view);
}

}  // namespace

void FollowMenuDigit(ViewState& view) {
    const uint8_t digit = view.LastKey;
    const uint16_t rows = DocumentRows();
    // The page's top line; unsigned, so a BottomLine below the page size wraps
    // far above LineCount and is refused with the rest.
    const uint16_t topLine = static_cast<uint16_t>(view.BottomLine - rows + 1);
    if (topLine < 1 || topLine > view.LineCount + 1) {
        return;
    }

    uint16_t pos = static_cast<uint16_t>(view.LineStart[topLine] - 1);
    uint16_t lineEnds = 0;
    while (true) {
        ++pos;
        if (pos > view.TextLength) {
            return;
        }
        const uint8_t c = CharAt(view, pos);
        if (c == CarriageReturn) {
            ++lineEnds;
        }
        if (c != digit) {
            // The lines of the page and the first line below it.
            if (lineEnds <= rows) {
                continue;
            }
            return;
        }
        ++pos;
        while (pos <= view.TextLength && IsStyleCode(CharAt(view, pos))) {
            ++pos;
        }
        if (pos <= view.TextLength && CharAt(view, pos) == LinkMarker) {
            JumpToLink(view, pos);
            return;
        }
        // The next advance passes over the character at pos unexamined: a CR
        // right after a pick digit is not counted as a line end.
    }
}

void FollowMenuPick(ViewState& view, uint8_t k) {
    if (!HasLinks()) {
        return;
    }
    const uint8_t linkCount = TheDocumentBlock.LinkCount;
    if (k >= 1) {
        if (k <= linkCount && k <= LinkTableCapacity) {
            JumpToLink(view, view.LinkTable[k]);
        }
        return;
    }

    // Alt-0: the page that holds the first link, which is the main menu.
    const uint16_t firstMarker = view.LinkTable[1];
    uint16_t line = 1;
    while (line <= view.LineCount && view.LineStart[line] < firstMarker) {
        ++line;
    }
    if (line >= view.LineCount) {
        return;
    }
    if (line >= MainMenuRow) {
        view.BottomLine = static_cast<uint16_t>(line - MainMenuRow);
        view.DrawPos = view.LineStart[line - MainMenuRow + 1];
    } else {
        view.BottomLine = 0;
        view.DrawPos = view.LineStart[1];
    }
    DrawPage(view);
}
