// The frame presenter: the shown and the wanted screen of a small terminal
// in, the exact bytes out; for a first frame with and without clear, colour
// runs, cursor moves, scrolls, erases with and without bce, and the corners
// of the terminal's right margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/terminal/term_present.h"
#include "tests/terminal/term_test_terminals.h"

namespace {

enum class Kind { Xterm, Tmux, NoClear, NoMsgr, NoXenl, NoLines, NoXenlNoLines, NoCsrNoLines };

// Apart from Tmux, which has its own description, the kinds are the xterm one with strings or
// flags taken away, so the expected bytes show how the presenter gets by without them.
Capabilities CapsFor(Kind kind) {
    Capabilities c = CapabilitiesOf(kind == Kind::Tmux ? Tmux256 : Xterm256);
    switch (kind) {
        case Kind::NoClear:
            c.Clear.clear();
            break;
        case Kind::NoMsgr:
            // Without this flag the attributes cannot be counted on to survive a cursor move, so
            // the expected bytes reset them before moving and set them again afterwards.
            c.MovesWithAttributes = false;
            break;
        case Kind::NoXenl:
            // With the flag on, a character in the last column leaves the cursor waiting there.
            // With it off the cursor wraps at once, which in the bottom right cell would scroll
            // the screen, so a case for this kind expects that cell left unwritten.
            c.NewlineGlitch = false;
            break;
        case Kind::NoLines:
            // The counted and the single form both have to go, or lines could still be deleted one
            // at a time. The insert strings stay, but cannot scroll rows up or down within a
            // region by themselves.
            c.Dl.clear();
            c.Dl1.clear();
            break;
        case Kind::NoXenlNoLines:
            c.NewlineGlitch = false;
            c.Dl.clear();
            c.Dl1.clear();
            break;
        case Kind::NoCsrNoLines:
            c.Csr.clear();
            c.Dl.clear();
            c.Dl1.clear();
            break;
        default:
            break;
    }
    return c;
}

// A row of text in one attribute, padded with blanks to the terminal's width;
// `Highlight` cells from `HighlightAt` get attribute `HighlightAttr`.
struct Row {
    const char* Text;
    uint8_t Attr = 0x07;
    int HighlightAt = 0;
    int Highlight = 0;
    uint8_t HighlightAttr = 0;
};

using Screen = std::vector<Row>;

std::vector<Look> LooksOf(const Capabilities& caps, Palette palette, const Screen& screen,
                          int width) {
    // Rows lie PresentColumns apart whatever the width, so cell (r, c) is at r * PresentColumns +
    // c. Cells from width on keep NotShown.
    std::vector<Look> looks(screen.size() * PresentColumns, NotShown);
    LookSettings settings{&caps, palette, false};
    for (size_t r = 0; r < screen.size(); ++r) {
        const Row& row = screen[r];
        size_t length = std::char_traits<char>::length(row.Text);
        for (int c = 0; c < width; ++c) {
            uint8_t ch = c < static_cast<int>(length) ? static_cast<uint8_t>(row.Text[c]) : ' ';
            // The range is half open: {"abc XYZ ghi", 0x07, 4, 3, 0x1E} lights columns 4, 5 and 6,
            // and the default count of 0 lights none. The lit 'X' becomes the cell 0x1E58.
            bool lit = c >= row.HighlightAt && c < row.HighlightAt + row.Highlight;
            uint8_t attr = lit ? row.HighlightAttr : row.Attr;
            looks[r * PresentColumns + c] =
                LookOf(settings, static_cast<uint16_t>(attr << 8 | ch), false);
        }
    }
    return looks;
}

struct PresentCase {
    const char* Name;
    Kind Terminal;
    int Width;
    Screen Shown;  // empty: the first frame after start-up
    Screen Wanted;
    std::string Expected;
    int CursorRow = -1;  // -1: the cursor hidden
    // Row and column count from 0 here, while the terminal's sequences count from 1: row 0 goes
    // out as \x1b[1d.
    int CursorColumn = 0;
    Palette Colours = Palette::SixteenColours;
    bool CursorShownBefore = false;  // the shown frame had the cursor at the top left
};

// The bytes for `wanted` after the terminal was brought to show `shown`.
std::string Present(const PresentCase& c) {
    Capabilities caps = CapsFor(c.Terminal);
    // The shown screen is presented with this row count too, so it must have as many rows as the
    // wanted one; with fewer, the frame would reach past the end of its looks.
    int rows = static_cast<int>(c.Wanted.size());
    Presenter p;
    p.TermRows = rows;
    p.TermColumns = c.Width;
    ForgetShown(p, rows);
    // The shown screen goes through the same presenter, so the cells, pen and cursor it leaves are
    // what the measured frame starts from; only its bytes are thrown away. Expectations rest on
    // this: after "def" on the last row the cursor stands in column 3, so changing it to "deF"
    // begins with a single \b.
    if (!c.Shown.empty()) {
        std::vector<Look> shown = LooksOf(caps, c.Colours, c.Shown, c.Width);
        PresentFrame(p, caps, Frame{shown.data(), rows, c.Width, c.CursorShownBefore, 0, 0});
        TermOutputClear(p.Out);
    }
    std::vector<Look> wanted = LooksOf(caps, c.Colours, c.Wanted, c.Width);
    PresentFrame(
        p, caps,
        Frame{wanted.data(), rows, c.Width, c.CursorRow >= 0, c.CursorRow, c.CursorColumn});
    return p.Out.Bytes;
}

// Drawing these rows leaves the cursor on the bottom one, so scrolling the screen up takes only \r
// and \n. Scrolling down has to go home first, since a reverse line feed scrolls only from the top
// row.
const Screen Lines = {{"one"}, {"two"}, {"three"}, {"four"}, {"five"}};

// In the first case 20 blanks want 0x1F and 12 want 0x70, so the clear is done in blue. Where
// nothing can scroll, "two" ends in column 3; \n\b\b leads to column 1 of the next row, where the
// t of "three" already stands, so only "hree" is sent, and "four " needs its blank to cover the
// old last e. Ties count too: three blanks are as long as \x1b[K and go out as spaces, four go out
// as el.
const PresentCase PresentCases[] = {
    {"first frame: a clear in the pen most blanks want",
     Kind::Xterm,
     10,
     {},
     {{"Title", 0x70}, {"", 0x1F}, {"", 0x1F}, {"end", 0x70}},
     "\x1b[?25l\x1b(B\x1b[0;97;44m\x1b[1;4r\x1b[H\x1b[2J\x1b[30;47mTitle\x1b[K\x1b[4Hend\x1b[K"},
    {"first frame without clear: every row drawn",
     Kind::NoClear,
     6,
     {},
     {{"ab", 0x07}, {"", 0x07}},
     "\x1b[?25l\x1b(B\x1b[0;37;40m\x1b[1;2r\x1b[Hab\x1b[K\n\r\x1b[K"},
    {"a word in another colour: one colour run",
     Kind::Xterm,
     12,
     {{"abc def ghi"}, {"x"}},
     {{"abc XYZ ghi", 0x07, 4, 3, 0x1E}, {"x"}},
     "\x1b[1;5H\x1b[93;44mXYZ"},
    {"one cell far along: a cursor move",
     Kind::Xterm,
     20,
     {{"aaaaaaaaaaaaaaaaaaaa"}, {"bbbbbbbbbbbbbbbbbbbb"}, {"cccccccccccccccccccc"}},
     {{"aaaaaaaaaaaaaaaaaaaa"}, {"bbbbbbbbbbbbbbbbbbbb"}, {"cccccccccccccXcccccc"}},
     "\x1b[14GX"},
    {"two cells apart on a row: the cell between rewritten",
     Kind::Xterm,
     20,
     {{"aaaaaaaaaaaaaaaaaaaa"}, {"bbbbbbbbbbbbbbbbbbbb"}},
     {{"aaaaaaaaaaaaaaaaaaaa"}, {"bbbbbXbYbbbbbbbbbbbb"}},
     "\x1b[6GXbY"},
    {"whole screen up one: a line feed at the bottom",
     Kind::Xterm,
     10,
     Lines,
     {{"two"}, {"three"}, {"four"}, {"five"}, {"six"}},
     "\r\nsix"},
    {"whole screen down one: a reverse line feed at the top",
     Kind::Xterm,
     10,
     Lines,
     {{"zero"}, {"one"}, {"two"}, {"three"}, {"four"}},
     "\x1b[H\x1bMzero"},
    {"rows between title and status up one: a scroll region, left set",
     Kind::Xterm,
     10,
     {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status", 0x70}},
     {{"Title", 0x70}, {"two"}, {"three"}, {"four"}, {"five"}, {"six"}, {"Status", 0x70}},
     "\x1b[37;40m\x1b[2;6r\x1b[6H\nsix"},
    {"rows up one where the last column wraps at once: delete and insert line",
     Kind::NoXenl,
     10,
     {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status", 0x70}},
     {{"Title", 0x70}, {"two"}, {"three"}, {"four"}, {"five"}, {"six"}, {"Status", 0x70}},
     "\x1b[37;40m\x1b[2H\x1b[M\x1b[6H\x1b[L\rsix"},
    {"rows up one without dl where the last column wraps at once: a region set and undone",
     Kind::NoXenlNoLines,
     10,
     {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status", 0x70}},
     {{"Title", 0x70}, {"two"}, {"three"}, {"four"}, {"five"}, {"six"}, {"Status", 0x70}},
     "\x1b[37;40m\x1b[2;6r\x1b[6H\n\x1b[1;7r\x1b[6Hsix"},
    {"rows down one: a reverse line feed at the top of a region",
     Kind::Xterm,
     10,
     {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status", 0x70}},
     {{"Title", 0x70}, {"zero"}, {"one"}, {"two"}, {"three"}, {"four"}, {"Status", 0x70}},
     "\x1b[37;40m\x1b[2;6r\x1b[2H\x1bMzero"},
    {"rows down one where the last column wraps at once: delete and insert line",
     Kind::NoXenl,
     10,
     {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status", 0x70}},
     {{"Title", 0x70}, {"zero"}, {"one"}, {"two"}, {"three"}, {"four"}, {"Status", 0x70}},
     "\x1b[37;40m\x1b[6H\x1b[M\x1b[2H\x1b[L\rzero"},
    {"no way to scroll a region: rows drawn again",
     Kind::NoCsrNoLines,
     10,
     {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"Status", 0x70}},
     {{"Title", 0x70}, {"two"}, {"three"}, {"four"}, {"Status", 0x70}},
     "\x1b[2H\x1b[37;40mtwo\n\b\bhree\n\rfour "},
    {"bce: a changed tail of blue blanks is one el",
     Kind::Xterm,
     12,
     {{"abcdefghijkl", 0x1F}, {"x", 0x1F}},
     {{"ab", 0x1F}, {"x", 0x1F}},
     "\x1b[1;3H\x1b[K"},
    {"no bce: blue blanks go out as spaces",
     Kind::Tmux,
     12,
     {{"abcdefghijkl", 0x1F}, {"x", 0x1F}},
     {{"ab", 0x1F}, {"x", 0x1F}},
     "\x1b[1;3H          "},
    {"no bce: blanks in the terminal's colours are erased",
     Kind::Tmux,
     12,
     {{"abcdefghijkl"}, {"x"}},
     {{"ab"}, {"x"}},
     "\x1b[1;3H\x1b[K",
     -1,
     0,
     Palette::Monochrome},
    {"a long run of blanks inside a row: ech",
     Kind::Xterm,
     30,
     {{"abcdefghijklmnopqrstuvwxyz0123"}, {"x"}},
     {{"ab                          23"}, {"x"}},
     "\x1b[1;3H\x1b[26X"},
    {"a run too short for ech: spaces",
     Kind::Xterm,
     30,
     {{"abcdefghijklmnopqrstuvwxyz0123"}, {"x"}},
     {{"abcdefghijk         uvwxyz0123"}, {"x"}},
     "\x1b[1;12H         "},
    {"without msgr the attributes go before a move",
     Kind::NoMsgr,
     10,
     {{"aaaa"}, {"bbbb"}},
     {{"aXaa", 0x07, 1, 1, 0x0F}, {"bbbY", 0x07, 3, 1, 0x0F}},
     "\x1b[1;2H\x1b[1mX\x1b(B\x1b[0m\n\x1b[C\x1b[1mY",
     -1,
     0,
     Palette::Monochrome},
    {"with msgr the attributes stay across a move",
     Kind::Xterm,
     10,
     {{"aaaa"}, {"bbbb"}},
     {{"aXaa", 0x07, 1, 1, 0x0F}, {"bbbY", 0x07, 3, 1, 0x0F}},
     "\x1b[1;2H\x1b[1mX\n\x1b[CY",
     -1,
     0,
     Palette::Monochrome},
    {"am without xenl: the bottom right cell is left alone",
     Kind::NoXenl,
     4,
     {{"abcd"}, {"efgh"}},
     {{"abcd"}, {"WXYZ"}},
     "\rWXY"},
    {"the last column: where the cursor waits is not trusted",
     Kind::Xterm,
     4,
     {{"abcd"}, {"efgh"}},
     {{"abcD"}, {"Efgh"}},
     "\x1b[1;4HD\n\rE"},
    {"the cursor shown where it stands",
     Kind::Xterm,
     10,
     {{"abc"}, {"def"}},
     {{"abc"}, {"deF"}},
     "\bF\x1b[1d\b\x1b[?12l\x1b[?25h",
     0,
     2},
    {"the cursor kept visible: no cnorm again",
     Kind::Xterm,
     10,
     {{"abc"}, {"def"}},
     {{"abc"}, {"deF"}},
     "\n\x1b[3GF\x1b[1d\b",
     0,
     2,
     Palette::SixteenColours,
     true},
    {"three changed blanks at the end: spaces, not el",
     Kind::Xterm,
     8,
     {{"abcdefgh"}, {"x"}},
     {{"abcde"}, {"x"}},
     "\x1b[1;6H   "},
    {"four changed blanks at the end: el",
     Kind::Xterm,
     8,
     {{"abcdefgh"}, {"x"}},
     {{"abcd"}, {"x"}},
     "\x1b[1;5H\x1b[K"},
    {"rows above the status up one: a line feed only in a region that spares it",
     Kind::Xterm,
     10,
     {{"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status", 0x70}},
     {{"two"}, {"three"}, {"four"}, {"five"}, {"six"}, {"Status", 0x70}},
     "\x1b[37;40m\x1b[1;5r\x1b[5H\nsix"},
    {"whole screen up four: four line feeds, as short as indn",
     Kind::Xterm,
     12,
     {{"aaaaaaaaaaa"},
      {"bbbbbbbbbbb"},
      {"ccccccccccc"},
      {"ddddddddddd"},
      {"eeeeeeeeeee"},
      {"fffffffffff"},
      {"ggggggggggg"},
      {"hhhhhhhhhhh"}},
     {{"eeeeeeeeeee"},
      {"fffffffffff"},
      {"ggggggggggg"},
      {"hhhhhhhhhhh"},
      {"iiiiiiiiiii"},
      {"jjjjjjjjjjj"},
      {"kkkkkkkkkkk"},
      {"lllllllllll"}},
     "\r\n\n\n\n\x1b[5Hiiiiiiiiiii\n\rjjjjjjjjjjj\n\rkkkkkkkkkkk\n\rlllllllllll"},
    {"four cells to bridge: rewritten, as short as cuf",
     Kind::Xterm,
     20,
     {{"aaaaaaaaaaaaaaaaaaaa"}, {"x"}},
     {{"aaaaXaaaaYaaaaaaaaaa"}, {"x"}},
     "\x1b[1;5HXaaaaY"},
    {"first frame: of two pens as common, the first",
     Kind::Xterm,
     6,
     {},
     {{"", 0x1F}, {"", 0x4F}},
     "\x1b[?25l\x1b(B\x1b[0;97;44m\x1b[1;2r\x1b[H\x1b[2J\n\x1b[41m\x1b[K"},
    {"no bce: a scroll's new row drawn in full",
     Kind::Tmux,
     8,
     {{"aaaaaaa", 0x1F}, {"bbbbbbb", 0x1F}, {"ccccccc", 0x1F}, {"ddddddd", 0x1F}},
     {{"bbbbbbb", 0x1F}, {"ccccccc", 0x1F}, {"ddddddd", 0x1F}, {"e", 0x1F}},
     "\r\ne       "},
    {"am without xenl: after the last column the row is not trusted",
     Kind::NoXenl,
     4,
     {{"abcd"}, {"efgh"}, {"ijkl"}},
     {{"abcD"}, {"Efgh"}, {"ijkl"}},
     "\x1b[1dD\x1b[2HE"},
    {"8 colours: the blanks of bold text erased, the one inside drawn in bold",
     Kind::Xterm,
     12,
     {{"............"}},
     {{"ab cd", 0x0F}},
     "\x1b[3G \x1b[6G\x1b[K\r\x1b[1mab cd",
     -1,
     0,
     Palette::EightColours},
    {"8 colours: a scroll keeps the bold pen set, its new row erased in its colours",
     Kind::Xterm,
     20,
     {{"Title", 0x70},
      {"first row of text", 0x0F},
      {"second row of text", 0x0F},
      {"third row of text", 0x0F},
      {"Status", 0x0F}},
     {{"Title", 0x70},
      {"new", 0x0F},
      {"first row of text", 0x0F},
      {"second row of text", 0x0F},
      {"Status", 0x0F}},
     "\x1b[2;4r\x1b[2H\x1bMnew",
     -1,
     0,
     Palette::EightColours},
    {"a box with a shadow: pen after pen",
     Kind::Xterm,
     12,
     {{"............"}, {"............"}, {"............"}},
     {{"..  ....  ..", 0x07, 2, 6, 0x1F}, {"..  ....  ..", 0x07, 2, 6, 0x1F}, {"............"}},
     "\x1b[1;9H  \n\b\b  \x1b[1;3H\x1b[97;44m  ....\n\x1b[3G  ...."},
};

class PresentFrames : public ::testing::TestWithParam<PresentCase> {};

TEST_P(PresentFrames, SendTheFewestBytes) {
    // The whole string is compared, so a change in a cost or in how a tie is settled shows up here
    // even where the screen would look the same.
    EXPECT_EQ(Present(GetParam()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, PresentFrames, ::testing::ValuesIn(PresentCases),
                         CaseName<PresentCase>);

// A scroll region set for one scroll stays for the next, where writing a
// row's last column cannot scroll it: the next scroll is a move and a line
// feed, and a move below the region is never a line feed (one on its bottom
// row would scroll the region).
TEST(PresentFrames, AScrollRegionStaysForTheNextScroll) {
    // Rows 1 to 5 move up, up again and then down, while the digit in the status row below them
    // changes in each frame, so the presenter has to leave the region and come back to it while it
    // is still set.
    const Screen frames[] = {
        {{"Title", 0x70}, {"one"}, {"two"}, {"three"}, {"four"}, {"five"}, {"Status 1", 0x70}},
        {{"Title", 0x70}, {"two"}, {"three"}, {"four"}, {"five"}, {"six"}, {"Status 2", 0x70}},
        {{"Title", 0x70}, {"three"}, {"four"}, {"five"}, {"six"}, {"seven"}, {"Status 3", 0x70}},
        {{"Title", 0x70}, {"two"}, {"three"}, {"four"}, {"five"}, {"six"}, {"Status 4", 0x70}},
    };
    // Frame 0 is not compared. Frame 1 writes the digit, sets rows 2 to 6 as the region and feeds
    // a line at its bottom. Frame 2 starts where "six" ended, on the region's bottom row, so \r\n
    // scrolls without another \x1b[2;6r, and the status row is then reached by an absolute
    // \x1b[7;8H. Frame 3 goes back over that digit with one \b and scrolls down from the region's
    // top row.
    const char* const expected[] = {
        nullptr,
        "\x1b[8G2\x1b[37;40m\x1b[2;6r\x1b[6H\nsix",
        "\r\nseven\x1b[7;8H\x1b[30;47m3",
        "\b4\x1b[37;40m\x1b[2H\x1bMtwo",
    };
    Capabilities caps = CapsFor(Kind::Xterm);
    const int rows = 7;
    const int width = 10;
    Presenter p;
    p.TermRows = rows;
    p.TermColumns = width;
    ForgetShown(p, rows);
    for (size_t f = 0; f < sizeof frames / sizeof frames[0]; ++f) {
        std::vector<Look> wanted = LooksOf(caps, Palette::SixteenColours, frames[f], width);
        PresentFrame(p, caps, Frame{wanted.data(), rows, width, false, 0, 0});
        if (expected[f] != nullptr) {
            EXPECT_EQ(p.Out.Bytes, expected[f]) << "frame " << f;
        }
        // Bytes gather in the output across frames, so they are dropped for the next comparison to
        // see its own frame alone; what the presenter knows of the terminal stays.
        TermOutputClear(p.Out);
    }
    // The answer leans towards true: it holds for a region that was set and for one that is not
    // known, and turns false once a frame has sent the whole-screen region again.
    EXPECT_TRUE(ScrollRegionMayBeSet(p));
    ForgetShown(p, rows);
    EXPECT_TRUE(ScrollRegionMayBeSet(p)) << "a forgotten terminal's region is not known";
    std::vector<Look> wanted = LooksOf(caps, Palette::SixteenColours, frames[0], width);
    PresentFrame(p, caps, Frame{wanted.data(), rows, width, false, 0, 0});
    EXPECT_FALSE(ScrollRegionMayBeSet(p)) << "the clear sets the whole screen";
}

// Forgetting only the cells (the terminal untouched) keeps what is known of
// the terminal itself: the clear that follows sends no scroll region and no
// pen the terminal already has; forgetting the terminal sends both.
TEST(PresentFrames, ForgettingTheCellsKeepsThePenAndTheRegion) {
    const Screen screen = {{"one"}, {"two"}, {"three"}};
    Capabilities caps = CapsFor(Kind::Xterm);
    const int rows = 3;
    const int width = 10;
    // The same cells are presented twice in each pass, so whatever the second frame sends comes
    // from what was forgotten in between, not from a change in the picture.
    std::vector<Look> looks = LooksOf(caps, Palette::SixteenColours, screen, width);
    for (bool cellsOnly : {true, false}) {
        SCOPED_TRACE(cellsOnly ? "cells only" : "the terminal too");
        Presenter p;
        p.TermRows = rows;
        p.TermColumns = width;
        ForgetShown(p, rows);
        PresentFrame(p, caps, Frame{looks.data(), rows, width, false, 0, 0});
        TermOutputClear(p.Out);
        if (cellsOnly) {
            ForgetShownCells(p, rows);
        } else {
            ForgetShown(p, rows);
        }
        PresentFrame(p, caps, Frame{looks.data(), rows, width, false, 0, 0});
        // \x1b[1;3r is the whole-screen region of this three-row terminal. Comparing with
        // cellsOnly tests both directions: it must be absent when only the cells were forgotten
        // and present otherwise.
        EXPECT_EQ(p.Out.Bytes.find("\x1b[1;3r") == std::string::npos, cellsOnly) << p.Out.Bytes;
        // rfind from position 0 can match only at the very start, so home and clear coming first
        // means that neither a pen nor a cursor-hiding string went out before them.
        EXPECT_EQ(p.Out.Bytes.rfind("\x1b[H\x1b[2J", 0) == 0, cellsOnly) << p.Out.Bytes;
    }
}

// A presenter told which rows changed sends, frame after frame, the very
// bytes of one that compares every row: rows a scroll moves count as
// changed even where the frame did not change them (the third frame keeps
// the c row 3 while the rows around it scroll).
TEST(PresentFrames, RowsNamedAsChangedGiveTheBytesOfAFullCompare) {
    // In turn: the first drawing, a status change alone, a scroll, one cell, a row that changes
    // only its colour, and a longer status. In the scroll, row 3 wants the c row before and after,
    // so it is not marked; but once rows 1 to 5 move up one it holds the d row and has to be drawn
    // again. Going by the marks alone would leave it wrong.
    const Screen frames[] = {
        {{"Title", 0x70},
         {"aaaaaaaaaaa"},
         {"bbbbbbbbbbb"},
         {"ccccccccccc"},
         {"ddddddddddd"},
         {"eeeeeeeeeee"},
         {"Status", 0x70}},
        {{"Title", 0x70},
         {"aaaaaaaaaaa"},
         {"bbbbbbbbbbb"},
         {"ccccccccccc"},
         {"ddddddddddd"},
         {"eeeeeeeeeee"},
         {"Status 2", 0x70}},
        {{"Title", 0x70},
         {"bbbbbbbbbbb"},
         {"ccccccccccc"},
         {"ccccccccccc"},
         {"eeeeeeeeeee"},
         {"fffffffffff"},
         {"Status 3", 0x70}},
        {{"Title", 0x70},
         {"bbbbbbbbbbb"},
         {"cccccXccccc"},
         {"ccccccccccc"},
         {"eeeeeeeeeee"},
         {"fffffffffff"},
         {"Status 3", 0x70}},
        {{"Title", 0x70},
         {"bbbbbbbbbbb", 0x1F},
         {"cccccXccccc"},
         {"ccccccccccc"},
         {"eeeeeeeeeee"},
         {"fffffffffff"},
         {"Status 3", 0x70}},
        {{"Title", 0x70},
         {"bbbbbbbbbbb", 0x1F},
         {"cccccXccccc"},
         {"ccccccccccc"},
         {"eeeeeeeeeee"},
         {"fffffffffff"},
         {"Status 3 end", 0x70}},
    };
    // These four scroll and erase by different means: with bce, without it, with delete and insert
    // line, and with a region as the only way.
    for (Kind kind : {Kind::Xterm, Kind::Tmux, Kind::NoXenl, Kind::NoLines}) {
        Capabilities caps = CapsFor(kind);
        const int rows = 7;
        const int width = 12;
        // One gets the marks and the other does not. Both must see the same frames from the same
        // start, because the bytes of a frame depend on all that was presented before it.
        Presenter told;
        Presenter full;
        for (Presenter* p : {&told, &full}) {
            p->TermRows = rows;
            p->TermColumns = width;
            ForgetShown(*p, rows);
        }
        std::vector<Look> before;
        for (size_t f = 0; f < sizeof frames / sizeof frames[0]; ++f) {
            std::vector<Look> wanted = LooksOf(caps, Palette::SixteenColours, frames[f], width);
            bool changed[rows];
            for (int r = 0; r < rows; ++r) {
                auto row = wanted.begin() + r * PresentColumns;
                // With no frame before, every row counts as changed. Comparing the whole stride
                // works because cells past the width are NotShown in both frames. The marks set
                // one wanted frame against the previous one and know nothing of rows a scroll has
                // moved on the terminal.
                changed[r] = before.empty() || !std::equal(row, row + PresentColumns,
                                                           before.begin() + r * PresentColumns);
            }
            // The last member points at one mark for each row; the call below leaves it out and so
            // has all rows compared.
            PresentFrame(told, caps, Frame{wanted.data(), rows, width, false, 0, 0, changed});
            PresentFrame(full, caps, Frame{wanted.data(), rows, width, false, 0, 0});
            EXPECT_EQ(told.Out.Bytes, full.Out.Bytes)
                << "terminal " << int(kind) << ", frame " << f;
            // Equal bytes are not enough: if the two took the screen to hold different cells, that
            // might come out only in a later frame.
            EXPECT_EQ(told.Shown, full.Shown) << "terminal " << int(kind) << ", frame " << f;
            TermOutputClear(told.Out);
            TermOutputClear(full.Out);
            before = wanted;
        }
    }
}

}  // namespace
