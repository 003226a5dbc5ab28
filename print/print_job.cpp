// The print dialog and the print job: the questions on the status row, the
// printer check, then the whole body or the lines on screen, character by
// character, to LPT1 (paged, with headings, form feeds and a padded last
// page) or to a file (the characters alone).
#include "print/print_job.h"

#include "console/field_editor.h"
#include "console/keys_prompts.h"
#include "console/number_conversion.h"
#include "console/screen_state.h"
#include "console/screen_writer.h"
#include "console/short_string.h"
#include "document/document_format.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/output_target.h"
#include "print/output_char.h"

bool ToFile;

namespace {

constexpr uint8_t FormFeed = 0x0C;
constexpr uint8_t DefaultPageLength = 66;
constexpr uint8_t ShortestPage = 13;
constexpr uint8_t LongestPage = 199;
// Heading lines and the lines a page keeps free at the bottom.
constexpr uint8_t PageMargin = 12;
// The last page is padded to this many lines after its heading, whatever the
// page length.
constexpr uint16_t LastPageLines = 60;
constexpr uint8_t HeadingWidth = 73;
constexpr uint8_t NameFieldWidth = 28;
constexpr uint8_t PageLengthFieldWidth = 5;

void Prompt(const char* text) {
    WriteAt(1, ScreenRows, PromptAttr, text);
}

void Bell() {
    WriteChar(7);
}

// Reads keys until one of the two letters or Esc; returns it upper-cased.
uint8_t ReadChoice(uint8_t first, uint8_t second) {
    for (;;) {
        const uint8_t key = UpperCase(ReadCharacter());
        if (key == EscKey || key == first || key == second) {
            return key;
        }
    }
}

ShortString DecimalText(int32_t value) {
    char digits[DecimalRoom];
    ShortString text;
    text.Length = 0;
    AppendChars(text, digits, FormatDecimal(value, digits));
    return text;
}

// The page-length prompt: true once an entry in 13..199 is accepted, false
// on Esc.
bool AskPageLength(ViewState& view) {
    Prompt("Printing page length:  ");
    int32_t shown = view.PageLength;
    for (;;) {
        const ShortString entry =
            FieldEditor(24, ScreenRows, DecimalText(shown), PageLengthFieldWidth, EditorResult);
        if (EditorResult == 0) {
            return false;
        }
        int32_t value = 0;
        if (!ConvertNumber(entry, value)) {
            view.PageLength = DefaultPageLength;
            shown = DefaultPageLength;
        } else if (value < ShortestPage || value > LongestPage) {
            shown = value;  // offered again as typed; PageLength keeps its value
        } else {
            view.PageLength = static_cast<uint8_t>(value);
            return true;
        }
    }
}

// Sets the range to the lines on the document rows. BottomLine may count
// blank rows below the last line; the range then ends at TextLength.
void TakeScreenRange(const ViewState& view, uint16_t& printStart, uint16_t& printEnd) {
    const uint16_t documentRows = DocumentRows();
    uint16_t topLine = 1;
    if (view.BottomLine > documentRows) {
        topLine = static_cast<uint16_t>(view.BottomLine - documentRows + 1);
    }
    printStart = topLine <= view.LineCount ? view.LineStart[topLine]
                                           : static_cast<uint16_t>(view.TextLength + 1);
    printEnd = view.BottomLine < view.LineCount
                   ? static_cast<uint16_t>(view.LineStart[view.BottomLine + 1] - 1)
                   : view.TextLength;
}

// The file options: style characters, the name, the overwrite question, the
// creation. True when the file is open.
bool OpenOutputFile(ViewState& view) {
    TheDocumentBlock.StyleCharsToFile = AskYesNo(view, "Send special style characters to file");
    Prompt("Send to file: ");
    const ShortString name =
        FieldEditor(15, ScreenRows, MakeShortString("OUTFILE"), NameFieldWidth, EditorResult);
    if (EditorResult == 0) {
        return false;
    }
    DrawStatusRow();
    // An empty name names nothing that could be created.
    if (name.Length == 0) {
        ShowMessage("File not found");
        return false;
    }
    // Whether the name exists at all, not whether it can be read: a file that
    // cannot be read is still never emptied without the question, and only a
    // typed Y empties it.
    if (OutputNameExists(name.Chars, name.Length) &&
        !AskTypedYesNo(view, "File already exists.  Overwrite")) {
        return false;
    }
    if (!OutputOpen(name.Chars, name.Length)) {
        ShowMessage("File not found");
        return false;
    }
    Prompt("  SENDING TO FILE ");
    return true;
}

// "  PRINTING (press Esc to cancel)  " on the status row in 1Eh.
void ShowPrintingMessage() {
    WriteAt(1, ScreenRows, PromptAttr, "  PRINTING (press Esc to cancel)  ");
}

// The heading of page PageNumber: the number right-aligned in 73 columns, a
// period, and six line ends.
void PrintPageHeading(const ViewState& view) {
    char digits[DecimalRoom];
    const uint8_t count = FormatDecimal(view.PageNumber, digits);
    uint8_t line[HeadingWidth + 1];
    for (uint8_t column = 0; column < HeadingWidth - count; ++column) {
        line[column] = ' ';
    }
    for (uint8_t i = 0; i < count; ++i) {
        line[HeadingWidth - count + i] = static_cast<uint8_t>(digits[i]);
    }
    line[HeadingWidth] = '.';
    OutputWrite(line, HeadingWidth + 1);
    for (uint8_t i = 0; i < 6; ++i) {
        OutputLineEnd();
    }
}

// The printer options: page length and pause (whole document only), Epson
// codes; then the channel opens on LPT1 and the page length goes out.
bool OpenPrinter(ViewState& view, bool& pauseEachPage) {
    if (!TheDocumentBlock.ScreenOnly) {
        if (!AskPageLength(view)) {
            return false;
        }
        DrawStatusRow();
        pauseEachPage = AskYesNo(view, "Pause after each page");
    }
    TheDocumentBlock.EpsonCodes = AskYesNo(view, "Send standard Epson printer codes");
    ShowPrintingMessage();
    // A failed open is not examined: the writes then fail unreported.
    OutputOpen("LPT1", 4);
    // ESC C n sets the page length; sent with or without Epson codes.
    const uint8_t setPageLength[3] = {EscKey, 'C', view.PageLength};
    OutputWrite(setPageLength, 3);
    return true;
}

void ReportDiskFull() {
    Bell();
    ShowMessage("Out of disk space");
}

// Ends a full page (the form feed), asks before the next one when the job
// pauses, and starts it (the heading). False when the user stops the job.
bool StartNextPage(ViewState& view, bool pauseEachPage) {
    if (!ToFile) {
        OutputWrite(&FormFeed, 1);
    }
    ++view.PageNumber;
    if (pauseEachPage) {
        if (!AskYesNo(view, "Continue with next page")) {
            return false;
        }
        ShowPrintingMessage();
    }
    if (!ToFile) {
        PrintPageHeading(view);
    }
    view.LinesOnPage = 0;
    return true;
}

// A link marker and its digits stay out of the output; style codes between
// the SI and the digits go in (the screen shows the digits after such a code,
// the printer gets none of them). Returns the position after the digits. The skip ends with the
// range, so nothing beyond printEnd (and so beyond the text) is ever read or sent.
uint16_t SkipLinkMarker(const ViewState& view, uint16_t markerPos, uint16_t printEnd) {
    uint16_t printPos = static_cast<uint16_t>(markerPos + 1);
    while (printPos <= printEnd && IsStyleCode(view.Text[printPos - 1])) {
        OutputChar(view.Text[printPos - 1]);
        ++printPos;
    }
    return LinkDigitsEnd(view.Text, printPos, printEnd);
}

// Sends the range; returns at its end or when the job is stopped, true when
// it has reported a write error. The caller closes the output.
bool RunJob(ViewState& view, uint16_t printStart, uint16_t printEnd, bool pauseEachPage) {
    view.LinesOnPage = 0;
    view.MidLine = 0;
    view.PageNumber = 1;
    if (!ToFile) {
        PrintPageHeading(view);
    }
    const uint16_t linesPerPage = static_cast<uint16_t>(view.PageLength - PageMargin);
    uint16_t printPos = printStart;
    while (printPos <= printEnd) {
        if (KeyAvailable() && ReadCharacter() == EscKey) {
            DrawStatusRow();
            return false;
        }
        if (view.LinesOnPage == linesPerPage && !view.MidLine &&
            !StartNextPage(view, pauseEachPage)) {
            return false;
        }
        if (view.Text[printPos - 1] == LinkMarker) {
            printPos = SkipLinkMarker(view, printPos, printEnd);
        }
        if (printPos <= printEnd) {
            const uint8_t c = view.Text[printPos - 1];
            OutputChar(c);
            view.MidLine = 1;
            if (c == CarriageReturn) {
                ++view.LinesOnPage;
                view.MidLine = 0;
            }
            ++printPos;
        }
        if (ToFile && TheDocumentBlock.OutputError) {
            ReportDiskFull();
            return true;
        }
    }
    if (!ToFile) {
        for (uint16_t line = view.LinesOnPage; line < LastPageLines; ++line) {
            OutputLineEnd();
        }
    }
    return false;
}

}  // namespace

bool PrinterReady() {
    return (PrinterBiosStatus(0) & 0xB8) == 0x90;
}

void PrintDialog(ViewState& view) {
    uint16_t printStart = view.BodyStart;
    uint16_t printEnd = view.TextLength;
    bool pauseEachPage = false;

    if (TheDocumentBlock.FileAllowed) {
        Prompt("Send to <P>rinter or <F>ile ? ");
        const uint8_t key = ReadChoice('P', 'F');
        if (key == EscKey) {
            return;
        }
        ToFile = key == 'F';
        DrawStatusRow();
    } else {
        ToFile = false;
    }

    Prompt("<S>creen only or <W>hole manuscript ? ");
    const uint8_t range = ReadChoice('S', 'W');
    if (range == EscKey) {
        return;
    }
    TheDocumentBlock.ScreenOnly = range == 'S' ? 1 : 0;
    if (TheDocumentBlock.ScreenOnly) {
        TakeScreenRange(view, printStart, printEnd);
    }
    DrawStatusRow();
    // The text buffer holds at most TextCapacity bytes, whatever length the
    // block claims.
    if (printEnd > TextCapacity) {
        printEnd = TextCapacity;
    }

    if (!ToFile && !PrinterReady()) {
        Bell();
        ShowMessage("   PRINTER NOT READY   ");
        return;
    }
    if (ToFile ? !OpenOutputFile(view) : !OpenPrinter(view, pauseEachPage)) {
        return;
    }
    const bool reported = RunJob(view, printStart, printEnd, pauseEachPage);
    // A file's last bytes may still wait in its buffer: a job that ends
    // before the buffer ever filled would otherwise lose them unreported.
    if (ToFile && !reported) {
        OutputFlush();
        if (OutputTakeError()) {
            ReportDiskFull();
        }
    }
    // Every ending of the job comes here, so what was written is kept.
    OutputClose();
}
