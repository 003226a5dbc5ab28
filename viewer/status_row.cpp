// The status row: the key help, " More.." or " End   ", and the number of the
// last line shown.
#include "viewer/status_row.h"

#include "console/screen_writer.h"
#include "platform/console.h"
#include "viewer/colours.h"

namespace {

bool OutputOffered() {
    return TheDocumentBlock.PrintAllowed != 0 || TheDocumentBlock.FileAllowed != 0;
}

}  // namespace

void DrawStatusRow() {
    // Bytes 24 and 25 are the adapter's up and down arrows. The closing
    // "L:  " stands until DrawPosition covers it with the line number.
    static const char KeyHelp[] =
        "                 <F>ind, <R>epeat, F1: Help, \x18/\x19,PgUp/Dn,Hm/End, Esc: quit L:  ";
    static_assert(sizeof(KeyHelp) - 1 == 79, "the key help fills columns 1..79");
    WriteAt(1, ScreenRows, StatusAttr, KeyHelp, 79);
    if (OutputOffered()) {
        WriteAt(9, ScreenRows, StatusAttr, "<P>rint, ");
    }
}

void DrawPosition(const ViewState& view) {
    uint8_t savedAttr = TextAttr;
    TextAttr = StatusAttr;
    WriteAt(1, ScreenRows, StatusAttr, view.BottomLine < view.LineCount ? " More.." : " End   ");
    // The number goes through the console, which writes it in TextAttr.
    MoveCursor(76, ScreenRows);
    WriteNumber(view.BottomLine, 4);
    WriteAt(80, ScreenRows, StatusAttr, " ");
    TextAttr = savedAttr;
}
