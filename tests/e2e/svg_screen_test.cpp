// The SVG form of a screen: the colours a cell shows (reverse video and the
// terminal's defaults included), glyphs placed at their cells, and text that
// stays well-formed XML.
#include "tests/e2e/svg_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {
namespace {

// Checks ScreenSvg on hand-made cells, with no terminal involved. MakeCell sets the code point,
// colours and reverse flag, and the single test feeds each case through as a one-row screen, then
// looks for the expected pieces of SVG in the result.
Cell MakeCell(uint32_t codepoint, int fg, int bg, bool reverse = false) {
    Cell cell;
    cell.Codepoint = codepoint;
    cell.Fg = fg;
    cell.Bg = bg;
    cell.Reverse = reverse;
    return cell;
}

TEST(SvgScreen, CellsShowTheirColoursAndGlyphs) {
    struct Case {
        const char* What;
        std::vector<Cell> Row;
        // Substrings of the SVG, matched literally, so a change in attribute order or spacing in
        // the writer breaks them even if the picture looks the same.
        std::vector<std::string> Expected;
    };
    // Being on the only row, the rectangles have y 0 and the texts y 15. In the run case the blank
    // in column 2 shares the background, so one rectangle spans 40, but it splits the text, and
    // "c" starts at 30.
    const Case cases[] = {
        {"default colours: grey on black",
         {MakeCell('A', -1, -1)},
         {"<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#000000\"/>",
          "<text x=\"0\" y=\"15\" fill=\"#AAAAAA\">A</text>"}},
        {"reverse video swaps the colours",
         {MakeCell('R', 11, 4, true)},
         {"fill=\"#FFFF55\"/>", "<text x=\"0\" y=\"15\" fill=\"#0000AA\">R</text>"}},
        {"a run of one look is one text, each glyph at its cell, blanks between runs",
         {MakeCell('a', 7, 1), MakeCell('b', 7, 1), MakeCell(' ', 7, 1), MakeCell('c', 7, 1)},
         {"<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"#AA0000\"/>",
          "<text x=\"0 10\" y=\"15\" fill=\"#AAAAAA\">ab</text>",
          "<text x=\"30\" y=\"15\" fill=\"#AAAAAA\">c</text>"}},
        {"markup characters escaped, CP437 glyphs as UTF-8",
         {MakeCell('<', 7, 0), MakeCell('&', 7, 0), MakeCell(0x2593, 7, 0)},
         {">&lt;&amp;\u2593</text>"}},
        {"the xterm colour cube",
         {MakeCell('x', 196, 16)},
         {"fill=\"#000000\"/>", "fill=\"#FF0000\">x</text>"}},
    };
    for (const Case& test : cases) {
        // The ampersand in the title exercises the escaping of the title, which is separate from
        // that of the cells.
        const std::string svg = ScreenSvg({test.Row}, "a & b");
        EXPECT_NE(svg.find("<title>a &amp; b</title>"), std::string::npos) << svg;
        EXPECT_NE(svg.find("width=\"" + std::to_string(10 * test.Row.size()) + "\" height=\"20\""),
                  std::string::npos)
            << test.What << "\n"
            << svg;
        // Each piece is searched from the start, so their order in the SVG is not checked.
        for (const std::string& part : test.Expected) {
            EXPECT_NE(svg.find(part), std::string::npos) << test.What << ": " << part << "\n"
                                                         << svg;
        }
    }
}

}  // namespace
}  // namespace e2e
