// The viewer: the start-up of RunViewer, the key loop with its two dispatch
// tables, the navigation commands, the screen laid out again when the
// display's rows change, and the shut-down on Esc.
#include "viewer/viewer.h"

#include "console/cursor.h"
#include "console/field_editor.h"
#include "console/keys_prompts.h"
#include "console/number_conversion.h"
#include "console/screen_writer.h"
#include "console/short_string.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/process.h"
#include "print/print_job.h"
#include "viewer/colours.h"
#include "viewer/find.h"
#include "viewer/help_screen.h"
#include "viewer/line_render.h"
#include "viewer/menu_links.h"
#include "viewer/status_row.h"

namespace {

constexpr uint8_t HighestScheme = 18;
constexpr uint8_t PrinterPageLength = 66;

// The one ViewState of the run. It lives outside the stack: its line index
// alone takes 14 KB.
ViewState TheView;

// LineStart[line], with the line kept inside the entries the index build
// wrote, so that no BottomLine, however it came about, reads past the index.
uint16_t LineStartOf(const ViewState& view, uint16_t line) {
    uint16_t last = static_cast<uint16_t>(view.LineCount + 1);
    if (line > last) {
        line = last;
    }
    if (line < 1) {
        line = 1;
    }
    return view.LineStart[line];
}

// Navigation. All arithmetic on line numbers is unsigned 16-bit.

void LineForward(ViewState& view, uint8_t) {
    if (view.BottomLine >= view.LineCount) {
        return;
    }
    ScrollRows(0);
    view.DrawPos = LineStartOf(view, static_cast<uint16_t>(view.BottomLine + 1));
    DrawLine(view, LastDocumentRow());
}

// LastKey holds the Up key here, which lets DrawLine show the top row's line
// even when BottomLine still counts rows past the end of the text.
void LineBack(ViewState& view, uint8_t) {
    if (view.BottomLine <= DocumentRows()) {
        return;
    }
    ScrollRows(1);
    view.DrawPos = LineStartOf(view, static_cast<uint16_t>(view.BottomLine - DocumentRows()));
    // One line up, less the one DrawLine adds back.
    view.BottomLine = static_cast<uint16_t>(view.BottomLine - 2);
    DrawLine(view, FirstDocumentRow);
}

// The old bottom line becomes the top line, or the last page is shown.
void PageForward(ViewState& view, uint8_t) {
    if (view.BottomLine >= view.LineCount) {
        return;
    }
    // The bottom line of the next page, with the old bottom line on top.
    const uint16_t nextBottom = static_cast<uint16_t>(view.BottomLine + DocumentRows() - 1);
    if (nextBottom > view.LineCount) {
        view.BottomLine = static_cast<uint16_t>(view.LineCount - DocumentRows());
        view.DrawPos = LineStartOf(view, static_cast<uint16_t>(view.BottomLine + 1));
    } else {
        view.DrawPos = LineStartOf(view, view.BottomLine);
        view.BottomLine = static_cast<uint16_t>(view.BottomLine - 1);
    }
    DrawPage(view);
}

// The old top line becomes the bottom line, or the first page is shown.
void PageBack(ViewState& view, uint8_t) {
    // From the bottom line back to the line before the new top: the old top
    // line (DocumentRows - 1 lines up) is the new bottom line, and the page
    // above it ends DocumentRows lines further up.
    const uint16_t step = static_cast<uint16_t>(2 * DocumentRows() - 1);
    if (view.BottomLine > step) {
        view.BottomLine = static_cast<uint16_t>(view.BottomLine - step);
        view.DrawPos = LineStartOf(view, static_cast<uint16_t>(view.BottomLine + 1));
    } else {
        view.BottomLine = 0;
        view.DrawPos = LineStartOf(view, 1);
    }
    DrawPage(view);
}

void Top(ViewState& view, uint8_t) {
    view.DrawPos = LineStartOf(view, 1);
    view.BottomLine = 0;
    DrawPage(view);
}

void End(ViewState& view, uint8_t) {
    if (view.LineCount <= DocumentRows()) {
        return;
    }
    view.BottomLine = static_cast<uint16_t>(view.LineCount - DocumentRows());
    view.DrawPos = LineStartOf(view, static_cast<uint16_t>(view.BottomLine + 1));
    DrawPage(view);
}

// The commands of the other modules, in the tables' shape.

void MenuPick(ViewState& view, uint8_t k) {
    FollowMenuPick(view, k);
}
void MenuDigit(ViewState& view, uint8_t) {
    FollowMenuDigit(view);
}
void Help(ViewState& view, uint8_t) {
    ShowHelp(view);
}
void Find(ViewState& view, uint8_t) {
    FindCommand(view);
}
void Quit(ViewState& view, uint8_t) {
    ShutDown(view);
}

void Print(ViewState& view, uint8_t) {
    if (TheDocumentBlock.PrintAllowed == 0 && TheDocumentBlock.FileAllowed == 0) {
        return;
    }
    PrintDialog(view);
    DrawStatusRow();
}

struct KeyCommand {
    uint8_t Key;  // LastKey, upper-cased
    void (*Run)(ViewState& view, uint8_t argument);
    uint8_t Argument;
};

// Extended keys and the space bar. Upper-casing folds some extended codes
// onto others: Alt-1..Alt-3 (78h..7Ah) onto Shift-F5..F7, Alt-F1 (68h) onto
// Up, Ctrl-PgDn (76h) onto Shift-F3, and so on. Alt-D's scan code is 20h,
// the space bar's character.
constexpr KeyCommand GroupA[] = {
    {ScanCode::Alt0, MenuPick, 0},    {ScanCode::ShiftF5, MenuPick, 1},
    {ScanCode::ShiftF6, MenuPick, 2}, {ScanCode::ShiftF7, MenuPick, 3},
    {ScanCode::Alt4, MenuPick, 4},    {ScanCode::Alt5, MenuPick, 5},
    {ScanCode::Alt6, MenuPick, 6},    {ScanCode::Alt7, MenuPick, 7},
    {ScanCode::Alt8, MenuPick, 8},    {ScanCode::Alt9, MenuPick, 9},
    {ScanCode::F1, Help, 0},          {ScanCode::Down, LineForward, 0},
    {SpaceKey, LineForward, 0},       {ScanCode::Up, LineBack, 0},
    {ScanCode::PgDn, PageForward, 0}, {ScanCode::PgUp, PageBack, 0},
    {ScanCode::Home, Top, 0},         {ScanCode::CtrlPgUp, Top, 0},
    {ScanCode::ShiftF3, End, 0},      {ScanCode::End, End, 0},
};

// Ordinary keys other than the space bar.
constexpr KeyCommand GroupB[] = {
    {EscKey, Quit, 0},   {'1', MenuDigit, 0}, {'2', MenuDigit, 0}, {'3', MenuDigit, 0},
    {'4', MenuDigit, 0}, {'5', MenuDigit, 0}, {'6', MenuDigit, 0}, {'7', MenuDigit, 0},
    {'8', MenuDigit, 0}, {'9', MenuDigit, 0}, {'F', Find, 0},      {'R', Find, 0},
    {'P', Print, 0},
};

template <unsigned Size>
void Dispatch(const KeyCommand (&table)[Size], ViewState& view) {
    for (const KeyCommand& entry : table) {
        if (entry.Key == view.LastKey) {
            entry.Run(view, entry.Argument);
            return;
        }
    }
}

// The colour number of the command line, when there is exactly one
// parameter; a bad one ends the program with the valid range.
void TakeColourParameter() {
    if (ParamCount() != 1) {
        return;
    }
    char parameter[256];
    uint8_t length = ParamStr(1, parameter);
    int32_t value = 0;
    if (!ConvertNumber(parameter, length, value) || value < 0 || value > HighestScheme) {
        WriteLineEnd();
        WriteText("Valid colours 0..", 17);
        WriteNumber(HighestScheme, 0);
        WriteLineEnd();
        ExitProgram(0);
    }
    ApplyColourScheme(static_cast<uint8_t>(value));
}

// The title row (when the document has a header line), the status row and
// the page from the line after `lineBefore`.
void DrawScreen(ViewState& view, uint16_t lineBefore) {
    if (view.BodyStart > 1) {
        DrawTitleRow(view);
    }
    DrawStatusRow();
    view.BottomLine = lineBefore;
    view.DrawPos = LineStartOf(view, static_cast<uint16_t>(lineBefore + 1));
    DrawPage(view);
}

// A display whose rows changed since the screen was laid out (a host window
// resized; a PC's rows never change) gets the screen again at its new size,
// from the same top line.
void FollowScreenRows(ViewState& view) {
    const uint8_t rows = ScreenRowsNow();
    if (rows == ScreenRows) {
        return;
    }
    const uint16_t lineBefore = view.BottomLine > DocumentRows()
                                    ? static_cast<uint16_t>(view.BottomLine - DocumentRows())
                                    : 0;
    ScreenRows = rows;
    DrawScreen(view, lineBefore);
    DrawPosition(view);
}

// Waits at the page until a key is there, idling through DOS on every poll
// and following the display's rows meanwhile.
void WaitForKeyAtPage(ViewState& view) {
    for (;;) {
        FollowScreenRows(view);
        if (KeyAvailable()) {
            return;
        }
        DosIdle();
    }
}

void ResetView(ViewState& view) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&view);
    for (uint32_t i = 0; i < sizeof(ViewState); ++i) {
        bytes[i] = 0;
    }
}

}  // namespace

void RunViewer() {
    ViewState& view = TheView;
    ResetView(view);
    view.Text = TheDocumentBlock.TextBuffer;
    view.LastKey = 0;
    FindText.Length = 0;
    view.SavedAttr = TextAttr;

    if (GetVideoMode() > 7) {
        SetTextMode3();
    }
    ScreenRows = WindowBottomRow();
    AdapterClass = DetectAdapterClass();
    BlinkOff(AdapterClass);
    if (IsColourScreen()) {
        NormalAttr = TheDocumentBlock.StoredNormalAttr;
        HighlightAttr = TheDocumentBlock.StoredHighlightAttr;
        StatusAttr = TheDocumentBlock.StoredStatusAttr;
    } else {
        ApplyColourScheme(0);
    }
    TakeColourParameter();
    HiddenCursor();
    view.PageLength = PrinterPageLength;
    InsertMode = true;
    PrepareDocument(view);
    DrawScreen(view, 0);

    // The loop ends only through the Esc command. A command that leaves EscKey
    // in LastKey by other means (an extended key 1Bh, or ESC as the last byte
    // the line drawer examined) is no reason to stop.
    for (;;) {
        DrawPosition(view);
        WaitForKeyAtPage(view);
        view.LastKey = UpperCase(ReadKeyCode());
        if (ExtendedKey || view.LastKey == SpaceKey) {
            Dispatch(GroupA, view);
        } else {
            Dispatch(GroupB, view);
        }
    }
}

void ShutDown(ViewState& view) {
    BlinkOn(AdapterClass);
    TextAttr = view.SavedAttr;
    for (uint8_t row = 1; row <= ScreenRows && row != 0; ++row) {
        WriteAt(1, row, TextAttr, RepeatChar(' ', 80));
    }
    MoveCursor(1, 1);
    NormalCursor();
    ExitProgram(0);
}
