// The help screen: a box of the viewer's keys with a shadow over the middle
// of the document rows, adapted to the document's file output and links; any
// key ends it, every key typed ahead is thrown away, and the page comes back.
#include "viewer/help_screen.h"

#include "console/screen_writer.h"
#include "platform/console.h"
#include "viewer/colours.h"
#include "viewer/line_render.h"

namespace {

constexpr uint8_t BoxLeft = 15;
constexpr uint8_t BoxWidth = 50;
constexpr uint8_t BoxTop = 3;
constexpr uint8_t BoxBottom = 22;
constexpr char ShadeBlock = static_cast<char>(178);

void DrawBox(uint8_t boxAttr, uint8_t shadowAttr) {
    const ShortString blanks = RepeatChar(' ', BoxWidth);
    for (uint8_t row = BoxTop; row <= BoxBottom; ++row) {
        WriteAt(BoxLeft, row, boxAttr, blanks);
    }
    const char shade = ShadeBlock;
    for (uint8_t row = BoxTop + 1; row <= BoxBottom; ++row) {
        WriteAt(BoxLeft - 1, row, shadowAttr, &shade, 1);
    }
    WriteAt(BoxLeft - 1, BoxBottom + 1, shadowAttr, RepeatChar(ShadeBlock, BoxWidth));
}

void DrawTexts(uint8_t boxAttr, uint8_t headingAttr) {
    WriteAt(36, 4, headingAttr, "- Help -");
    WriteAt(19, 5, headingAttr, "This program was created with Tavmor v4.9");
    WriteAt(22, 6, headingAttr, "docreader - a document reader for text mode");

    ShortString printLine = MakeShortString("<P>rint : ");
    AppendText(printLine, "to send text to printer");
    if (TheDocumentBlock.FileAllowed != 0) {
        AppendText(printLine, " OR file");
    }
    WriteAt(20, 8, boxAttr, printLine);
    WriteAt(20, 10, boxAttr, "<F>ind  : find text within the document");
    WriteAt(20, 12, boxAttr, "<R>epeat: repeat last find operation");
    if (HasLinks()) {
        WriteAt(20, 14, boxAttr, "Alt-0   : move to main menu");
        WriteAt(20, 16, boxAttr, "Alt-1 .. Alt-9 : move directly to main");
        WriteAt(37, 17, boxAttr, "menu picks");
    } else {
        WriteAt(20, 14, boxAttr, "Home    : go to start of document");
        WriteAt(20, 16, boxAttr, "End     : go to end of document");
    }
    WriteAt(19, 19, boxAttr, "Colors: run program with parameter of 0..18");
    WriteAt(31, 20, boxAttr, "for different colors");
    WriteAt(26, 22, headingAttr, "- Press any key to exit help -");
}

}  // namespace

void ShowHelp(ViewState& view) {
    const uint8_t background = IsColourScreen() ? 1 : 0;
    DrawBox(MakeAttr(15, background), MakeAttr(0, 7));
    DrawTexts(MakeAttr(15, background), MakeAttr(14, background));

    // A plain poll without the idle call; the console's key test itself backs
    // off on a host when it is asked again and again.
    while (!KeyAvailable()) {
    }
    while (KeyAvailable()) {
        ReadCharacter();
    }

    // The same page again: BottomLine back to the line before the top line.
    const uint16_t rows = DocumentRows();
    view.BottomLine = view.BottomLine >= rows ? static_cast<uint16_t>(view.BottomLine - rows) : 0;
    view.DrawPos = view.LineStart[view.BottomLine + 1];
    DrawPage(view);
}
