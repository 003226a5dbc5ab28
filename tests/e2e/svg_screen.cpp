// The SVG form of a screen: cells of 10 x 20 pixels; a row's backgrounds
// and its glyphs each merged into runs of the same colours, so the picture
// stays small and the same screen always gives the same bytes.
#include "tests/e2e/svg_screen.h"

#include <cstdio>

namespace e2e {
namespace {

// Turns a terminal's cells into SVG text in two steps: ScreenCells copies the emulator's grid, and
// ScreenSvg writes it out row by row, first the rectangles and then the glyphs. Both passes take
// each cell through LookOf, which settles defaults and reverse video into final colours, so they
// agree on what a cell looks like. Nothing is kept between calls; the row helpers append to the
// string that ScreenSvg hands them.
constexpr int CellWidth = 10;
constexpr int CellHeight = 20;
// SVG places text by its baseline, not its top edge: the row whose top is 20 gets its glyphs at y
// 35.
constexpr int Baseline = 15;  // from the top of the cell
constexpr int DefaultForeground = 7;
constexpr int DefaultBackground = 0;

// A palette index as an RGB colour: the VGA text screen's 16 colours (in the
// terminal's ANSI order), then xterm's colour cube and grey ramp.
std::string Rgb(int index) {
    // The order is ANSI's, red before blue: index 1 is red and 4 is blue.
    static const char* const Vga[16] = {
        "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
        "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF"};
    if (index >= 0 && index < 16) {
        return Vga[index];
    }
    int red, green, blue;
    if (index >= 16 && index < 232) {
        // The cube's six steps are uneven, 0 then 95, 135, 175, 215, 255. Index 196 is 180 past
        // the start: 180 / 36 = 5 gives red 255, and the other two digits are 0, so #FF0000.
        auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
        red = level((index - 16) / 36);
        green = level((index - 16) / 6 % 6);
        blue = level((index - 16) % 6);
    } else {
        red = green = blue = 8 + 10 * (index - 232);
    }
    char text[8];
    // The masks hold each part to two hex digits, so the result with its terminator fills the 8
    // bytes exactly.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", red & 255, green & 255, blue & 255);
    return text;
}

// Holds colours as final RGB text, not palette indexes, so two indexes that give the same colour,
// such as 0 and 16, fall into one run.
struct Look {
    std::string Foreground;
    std::string Background;
    bool Bold;
    bool Underline;
    bool operator==(const Look& other) const {
        return Foreground == other.Foreground && Background == other.Background &&
               Bold == other.Bold && Underline == other.Underline;
    }
};

Look LookOf(const Cell& cell) {
    // A negative index means the terminal's default. It is replaced before the swap below, so a
    // reversed cell in default colours comes out black on grey.
    int foreground = cell.Fg < 0 ? DefaultForeground : cell.Fg;
    int background = cell.Bg < 0 ? DefaultBackground : cell.Bg;
    if (cell.Reverse) {
        int swapped = foreground;
        foreground = background;
        background = swapped;
    }
    return {Rgb(foreground), Rgb(background), cell.Bold, cell.Underline};
}

bool IsBlank(uint32_t codepoint) {
    return codepoint == ' ' || codepoint == 0;
}

std::string Escaped(uint32_t codepoint) {
    switch (codepoint) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        default:
            return Utf8(codepoint);
    }
}

// Works byte by byte, which leaves UTF-8 intact because the bytes of a multibyte character are
// never ASCII. Quotes pass through, so the result fits element content but not an attribute value.
std::string EscapedText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    return escaped;
}

std::string Number(int value) {
    return std::to_string(value);
}

// The backgrounds of one row: one rectangle per run of the same colour.
void AddBackgrounds(const std::vector<Cell>& row, int top, std::string& svg) {
    size_t start = 0;
    while (start < row.size()) {
        const std::string colour = LookOf(row[start]).Background;
        size_t end = start + 1;
        while (end < row.size() && LookOf(row[end]).Background == colour) {
            ++end;
        }
        svg += "<rect x=\"" + Number(static_cast<int>(start) * CellWidth) + "\" y=\"" +
               Number(top) + "\" width=\"" + Number(static_cast<int>(end - start) * CellWidth) +
               "\" height=\"" + Number(CellHeight) + "\" fill=\"" + colour + "\"/>\n";
        start = end;
    }
}

// The glyphs of one row: one text per run of non-blank cells that look the
// same, every glyph placed at its cell.
void AddGlyphs(const std::vector<Cell>& row, int top, std::string& svg) {
    size_t start = 0;
    while (start < row.size()) {
        const Look look = LookOf(row[start]);
        // An underlined blank still shows its line, so only blanks without one are skipped.
        if (IsBlank(row[start].Codepoint) && !look.Underline) {
            ++start;
            continue;
        }
        size_t end = start + 1;
        while (end < row.size() && LookOf(row[end]) == look &&
               (!IsBlank(row[end].Codepoint) || look.Underline)) {
            ++end;
        }
        std::string positions;
        std::string glyphs;
        for (size_t column = start; column < end; ++column) {
            // One x per glyph keeps the columns aligned whatever the advance width of the font the
            // viewer picks: a run over columns 0 and 1 gets "0 10".
            positions +=
                (column == start ? "" : " ") + Number(static_cast<int>(column) * CellWidth);
            // Ordinary spaces in SVG text may be collapsed, which would shift the glyphs against
            // their x list; a no-break space keeps its place.
            glyphs += IsBlank(row[column].Codepoint) ? "&#160;" : Escaped(row[column].Codepoint);
        }
        svg += "<text x=\"" + positions + "\" y=\"" + Number(top + Baseline) + "\" fill=\"" +
               look.Foreground + "\"" + (look.Bold ? " font-weight=\"bold\"" : "") +
               (look.Underline ? " text-decoration=\"underline\"" : "") + ">" + glyphs +
               "</text>\n";
        start = end;
    }
}

}  // namespace

// The emulator counts columns and rows from 1, the result from 0: the cell At(1, 1) becomes
// rows[0][0].
CellRows ScreenCells(const PtyTerminal& terminal) {
    CellRows rows(static_cast<size_t>(terminal.Rows()));
    for (int row = 1; row <= terminal.Rows(); ++row) {
        for (int column = 1; column <= terminal.Cols(); ++column) {
            rows[static_cast<size_t>(row - 1)].push_back(terminal.At(column, row));
        }
    }
    return rows;
}

std::string ScreenSvg(const CellRows& rows, const std::string& title) {
    // The first row sets the width for the whole picture, so rows are expected to be equally long;
    // 25 rows of 80 cells give 800 x 500.
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size()) * CellWidth;
    const int height = static_cast<int>(rows.size()) * CellHeight;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) +
                      "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " +
                      Number(height) +
                      "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" "
                      "font-size=\"16\" shape-rendering=\"crispEdges\">\n<title>" +
                      EscapedText(title) + "</title>\n";
    // Later SVG elements paint over earlier ones. With all rectangles written first, a glyph that
    // reaches below its cell is not cut off by the next row's background.
    for (size_t row = 0; row < rows.size(); ++row) {
        AddBackgrounds(rows[row], static_cast<int>(row) * CellHeight, svg);
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        AddGlyphs(rows[row], static_cast<int>(row) * CellHeight, svg);
    }
    return svg + "</svg>\n";
}

}  // namespace e2e
