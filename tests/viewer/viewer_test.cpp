// The key loop, its dispatch tables, the navigation commands and the status
// row, run through the whole program on the scripted front.
#include <string>
#include <vector>

#include "tests/viewer_fixture.h"

namespace {

// The status attribute that LoadDocument stores by default; the delivered block is expected to
// hold the same one.
constexpr uint8_t Status = 0x70;

// Extended tells which scripted call delivers the code, so 48h can be the Up key or a typed H.
struct Key {
    bool Extended;
    uint8_t Code;
};
Key Ext(uint8_t scanCode) {
    return {true, scanCode};
}
Key Typed(char c) {
    return {false, static_cast<uint8_t>(c)};
}

class ViewerLoopTest : public ViewerTest {
  protected:
    // Only queues the keys; the reader takes them during Run.
    void Press(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            if (key.Extended) {
                ScriptExtendedKey(key.Code);
            } else {
                ScriptKey(key.Code);
            }
        }
    }
    // The number of the line on the top document row, from its "Line n" text.
    int TopLine() {
        std::string row = RowText(2);
        return row.compare(0, 5, "Line ") == 0 ? std::stoi(row.substr(5)) : -1;
    }
    // The number as the status row prints it, right-aligned in columns 76 to 79; stoi skips the
    // blanks before it. It is the last row's line number by count, so it can exceed the document's
    // length: 23 for a document of 10 lines.
    int BottomLineShown() { return std::stoi(RowText(ScreenRows, 76, 4)); }
    std::string Position() { return RowText(ScreenRows, 1, 7); }
};

// No document is loaded here: SetUp has put the delivered block back, and the run shows that text
// in its own colours.
TEST_F(ViewerLoopTest, DeliveredDocumentShowsTitleBodyAndStatusRow) {
    ScriptOutcome outcome = Run();
    EXPECT_EQ(outcome.End, ScriptEnd::KeysUsedUp);
    EXPECT_EQ(RowText(1).substr(0, 43), "docreader: a guide to reading this document");
    // Bytes 18h and 19h are the up and down arrows of the PC character set.
    EXPECT_EQ(RowText(25),
              " More.. <P>rint, <F>ind, <R>epeat, F1: Help, \x18/\x19,PgUp/Dn,Hm/End, Esc: "
              "quit   23 ");
    EXPECT_TRUE(RowHasAttr(25, 1, 80, Status));
    EXPECT_FALSE(PcModelCursorVisible());
}

struct NavigationCase {
    const char* Name;
    std::vector<Key> Keys;
    int Top, Bottom;
    const char* Position;
};

// A 25-row screen shows 23 document rows; the document has 100 lines.
TEST_F(ViewerLoopTest, NavigationOnA25RowScreen) {
    using namespace ScanCode;
    const Key up = Ext(ScanCode::Up), down = Ext(ScanCode::Down), pgUp = Ext(ScanCode::PgUp),
              pgDn = Ext(ScanCode::PgDn), home = Ext(ScanCode::Home), end = Ext(ScanCode::End);
    std::vector<Key> toBottom90 = {end};
    for (int i = 0; i < 10; ++i) {
        toBottom90.push_back(up);
    }
    std::vector<Key> from90PgDn = toBottom90;
    from90PgDn.push_back(pgDn);
    // A page moves by 22 lines, one fewer than the 23 shown, so one line stays in view: 1..23,
    // 23..45, 45..67, 67..89. The fourth step would reach 111 and is held at 78..100. Backwards
    // the old top line becomes the bottom one, as 45..67 goes to 23..45.
    const NavigationCase cases[] = {
        {"start", {}, 1, 23, " More.."},
        {"page forward keeps the old bottom line", {pgDn}, 23, 45, " More.."},
        {"page back from 45 goes to the top", {pgDn, pgUp}, 1, 23, " More.."},
        {"page back from 67 keeps the old top line", {pgDn, pgDn, pgUp}, 23, 45, " More.."},
        {"line back to bottom line 90", toBottom90, 68, 90, " More.."},
        {"page forward from 90 shows the last page", from90PgDn, 78, 100, " End   "},
        {"end", {end}, 78, 100, " End   "},
        {"line forward at the end does nothing", {end, down}, 78, 100, " End   "},
        {"page forward at the end does nothing", {end, pgDn}, 78, 100, " End   "},
        {"home", {pgDn, pgDn, home}, 1, 23, " More.."},
        {"line forward", {down}, 2, 24, " More.."},
        {"line back to line 1", {down, up}, 1, 23, " More.."},
        {"line back at the top does nothing", {up}, 1, 23, " More.."},
        {"page back at the top redraws the first page", {pgUp}, 1, 23, " More.."},
        {"four pages forward", {pgDn, pgDn, pgDn, pgDn}, 78, 100, " End   "},
    };
    for (const NavigationCase& c : cases) {
        LoadDocument(NumberedLines(100));
        Start();
        Press(c.Keys);
        Run();
        EXPECT_EQ(TopLine(), c.Top) << c.Name;
        std::string bottomRow = "Line " + std::to_string(c.Bottom);
        // The whole row is compared, blanks included, so a character left over from a longer line
        // drawn there earlier would show up.
        EXPECT_EQ(RowText(24), bottomRow + std::string(80 - bottomRow.size(), ' ')) << c.Name;
        EXPECT_EQ(BottomLineShown(), c.Bottom) << c.Name;
        EXPECT_EQ(Position(), c.Position) << c.Name;
    }
}

TEST_F(ViewerLoopTest, ShortDocumentKeepsItsOnePage) {
    const Key keys[] = {Ext(ScanCode::Down), Ext(ScanCode::PgDn), Ext(ScanCode::End),
                        Ext(ScanCode::PgUp), Ext(ScanCode::Home), Ext(ScanCode::Up)};
    for (const Key& key : keys) {
        LoadDocument(NumberedLines(10));
        Start();
        Press({key});
        Run();
        EXPECT_EQ(TopLine(), 1) << int(key.Code);
        // Document line n stands on row n + 1 here, below the title row.
        EXPECT_EQ(RowText(11).substr(0, 7), "Line 10") << int(key.Code);
        EXPECT_EQ(RowText(12), std::string(80, ' ')) << int(key.Code);
        EXPECT_EQ(BottomLineShown(), 23) << int(key.Code);
        EXPECT_EQ(Position(), " End   ") << int(key.Code);
    }
}

// Starting from 23..45 leaves room to move both ways. The result names the command: 22 is Up, 24
// Down, 45 PgDn, 78 End, 1 Home or PgUp, and 23 means that nothing happened.
struct DispatchCase {
    const char* Name;
    Key Pressed;
    int Top;  // after PgDn (23..45) and this key
};

// Codes are upper-cased before dispatch, extended ones too, so several keys
// share one command; a typed letter never reaches the extended table.
TEST_F(ViewerLoopTest, DispatchOfExtendedAndUpperCasedCodes) {
    // Upper-casing takes 20h off codes 61h to 7Ah. Alt-F8 is 6Fh and becomes 4Fh, the code of End;
    // Alt-F1 is 68h and becomes 48h, the code of Up. Alt-D needs no change: its code, 20h, is that
    // of a blank.
    const DispatchCase cases[] = {
        {"Shift-F3 is End", Ext(ScanCode::ShiftF3), 78},
        {"Alt-F8 is End", Ext(ScanCode::AltF8), 78},
        {"Ctrl-PgDn is End", Ext(ScanCode::CtrlPgDn), 78},
        {"Alt-F1 is Up", Ext(ScanCode::AltF1), 22},
        {"Ctrl-F10 is Home", Ext(ScanCode::CtrlF10), 1},
        {"Ctrl-PgUp is Home", Ext(ScanCode::CtrlPgUp), 1},
        {"Alt-D is the space bar", Ext(ScanCode::AltD), 24},
        {"space bar is Down", Typed(' '), 24},
        {"Alt-F9 is Down", Ext(ScanCode::AltF9), 24},
        {"Alt-F10 is PgDn", Ext(ScanCode::AltF10), 45},
        {"Alt-F2 is PgUp", Ext(ScanCode::AltF2), 1},
        {"plain x does nothing", Typed('x'), 23},
        {"plain P without print flags does nothing", Typed('p'), 23},
        {"plain H is not Up", Typed('H'), 23},
        {"plain O is not End", Typed('O'), 23},
        {"extended 1Bh does nothing", Ext(0x1B), 23},
        {"Enter does nothing", Typed('\r'), 23},
    };
    for (const DispatchCase& c : cases) {
        LoadDocument(NumberedLines(100));
        Start();
        Press({Ext(ScanCode::PgDn), c.Pressed});
        ScriptOutcome outcome = Run();
        EXPECT_EQ(outcome.End, ScriptEnd::KeysUsedUp) << c.Name;
        EXPECT_EQ(TopLine(), c.Top) << c.Name;
        // Both keys must have been taken, so a top line of 23 means a key that was read and
        // ignored, not one still waiting.
        EXPECT_EQ(ScriptKeysLeft(), 0u) << c.Name;
    }
}

// The loop ends only through Esc: 27 left in LastKey by an extended key or by
// an ESC byte that the line drawer examined last keeps the reader running.
TEST_F(ViewerLoopTest, OnlyTheEscCommandEndsTheLoop) {
    // Line `escLine` ends in ESC; the others are "Line n".
    auto textWithEscAt = [](int escLine) {
        std::string text;
        for (int i = 1; i <= 100; ++i) {
            // Lines count from 1, so an escLine of 0 gives a text without any ESC byte.
            text += "Line " + std::to_string(i) + (i == escLine ? "\x1b\r" : "\r");
        }
        return text;
    };
    struct {
        const char* Name;
        int EscLine;
        std::vector<Key> Keys;
        int Top;
    } const cases[] = {
        {"extended 1Bh, then Down", 0, {Ext(0x1B), Ext(ScanCode::Down)}, 2},
        {"a drawn ESC byte, then Down", 24, {Ext(ScanCode::Down), Ext(ScanCode::Down)}, 3},
        {"a drawn ESC byte on a page, then Up", 45, {Ext(ScanCode::PgDn), Ext(ScanCode::Up)}, 22},
    };
    for (const auto& c : cases) {
        LoadDocument(textWithEscAt(c.EscLine));
        Start();
        Press(c.Keys);
        ScriptOutcome outcome = Run();
        EXPECT_EQ(outcome.End, ScriptEnd::KeysUsedUp) << c.Name;
        EXPECT_EQ(TopLine(), c.Top) << c.Name;
        EXPECT_EQ(RowText(25, 1, 7), " More..") << c.Name;
    }
}

TEST_F(ViewerLoopTest, EscEndsTheProgramWithExitCode0) {
    LoadDocument(NumberedLines(100));
    // No Start is needed, as SetUp has just made one. The Down after Esc is there to stay unread:
    // the one key left shows that the loop asked for nothing more once Esc was taken.
    Press({Ext(ScanCode::PgDn), Typed('\x1b'), Ext(ScanCode::Down)});
    ScriptOutcome outcome = Run();
    EXPECT_EQ(outcome.End, ScriptEnd::Exited);
    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_EQ(ScriptKeysLeft(), 1u);
}

struct StatusCase {
    const char* Name;
    std::string Text;
    uint8_t Rows;
    std::string Row;
};

// The print hint appears for a p or an f header; otherwise nine blanks fill its place, so the
// columns after it stay put. The number is the row count less the title and status rows: 7 for 9
// rows, 48 for 50. End appears once it reaches the line count, as 48 does with 30 lines.
TEST_F(ViewerLoopTest, StatusRowColumns) {
    const std::string help = "<F>ind, <R>epeat, F1: Help, \x18/\x19,PgUp/Dn,Hm/End, Esc: quit ";
    const StatusCase cases[] = {
        {"print header", "pT\r" + NumberedLines(30), 25, " More.. <P>rint, " + help + "  23 "},
        {"file header", "fT\r" + NumberedLines(30), 25, " More.. <P>rint, " + help + "  23 "},
        {"no print flags", "#T\r" + NumberedLines(30), 25, " More..          " + help + "  23 "},
        {"short document", NumberedLines(3), 25, " End             " + help + "  23 "},
        {"nine rows", NumberedLines(30), 9, " More..          " + help + "   7 "},
        {"fifty rows", NumberedLines(30), 50, " End             " + help + "  48 "},
    };
    for (const StatusCase& c : cases) {
        LoadDocument(c.Text);
        Start(AdapterKind::Vga, c.Rows);
        Run();
        EXPECT_EQ(RowText(c.Rows), c.Row) << c.Name;
        EXPECT_TRUE(RowHasAttr(c.Rows, 1, 80, Status)) << c.Name;
    }
}

}  // namespace

namespace {

// A link jump to line 95 of 100 draws a page that runs past the end:
// BottomLine is then 117, above LineCount.
TEST_F(ViewerLoopTest, NavigationAfterAPageThatRunsPastTheEnd) {
    std::string text =
        "\x0f"
        "95 go\r";
    for (int i = 2; i <= 100; ++i) {
        text += "Line " + std::to_string(i) + "\r";
    }
    struct {
        const char* Name;
        std::vector<Key> After;
        int Top, Bottom;
        const char* Position;
    } const cases[] = {
        {"the jump", {}, 95, 117, " End   "},
        {"line forward does nothing", {Ext(ScanCode::Down)}, 95, 117, " End   "},
        {"page forward does nothing", {Ext(ScanCode::PgDn)}, 95, 117, " End   "},
        {"line back shows the real line on row 2", {Ext(ScanCode::Up)}, 94, 116, " End   "},
        {"page back", {Ext(ScanCode::PgUp)}, 73, 95, " More.."},
        {"end", {Ext(ScanCode::End)}, 78, 100, " End   "},
    };
    for (const auto& c : cases) {
        LoadDocument(text);
        Start();
        std::vector<Key> keys = {Ext(ScanCode::Alt1)};
        // Alt-1 goes first, as it follows the link on the first page; the case's own key then acts
        // on the page after the jump.
        keys.insert(keys.end(), c.After.begin(), c.After.end());
        Press(keys);
        Run();
        EXPECT_EQ(TopLine(), c.Top) << c.Name;
        EXPECT_EQ(BottomLineShown(), c.Bottom) << c.Name;
        EXPECT_EQ(Position(), c.Position) << c.Name;
    }
}

}  // namespace
