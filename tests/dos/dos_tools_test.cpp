// The host side of the DOSBox tests checked on its own: key scripts become
// the feeder's items and key file, and the snapshot comparison finds every
// kind of difference (a comparison that passes everything would let any DOS
// fault through).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dos/key_script.h"
#include "tests/dos/snapshot_file.h"

namespace {

// Feeds literal scripts to ParseKeyScript, literal items to KeyFileBytes, and small made-up
// snapshot files to SnapshotBytes, ParseSnapshots and CompareSnapshots. The script cases are a
// table checked item by item through SameItems. The snapshot tests start from TwoSnapshots, a mark
// and an end screen of 25 blank rows, and change a few bytes or fields, so a reported difference
// can come only from that change. Expected bytes and messages are written out in full, so a change
// of the file format or the wording shows up here.
struct ScriptCase {
    const char* Name;
    const char* Script;
    std::vector<ScriptItem> Items;
};

// ScriptItem has no equality of its own, so its two fields are compared by hand; a field added to
// it has to be added here as well. The sizes are compared first because the loop indexes b by the
// length of a.
bool SameItems(const std::vector<ScriptItem>& a, const std::vector<ScriptItem>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Kind != b[i].Kind || a[i].KeyWord != b[i].KeyWord) {
            return false;
        }
    }
    return true;
}

TEST(KeyScript, TurnsNamesTextAndMarksIntoItems) {
    const ScriptCase cases[] = {
        {"an extended key is its scan code over character 0", "PgDn", {{ItemKind::Key, 0x5100}}},
        {"a typed key is its character", "Esc Enter", {{ItemKind::Key, 27}, {ItemKind::Key, 13}}},
        {"quoted text is typed character by character",
         "'ab'",
         {{ItemKind::Key, 'a'}, {ItemKind::Key, 'b'}}},
        {"the marks and Ctrl-Break",
         "# #busy Break",
         {{ItemKind::Mark, 0}, {ItemKind::BusyMark, 0}, {ItemKind::Break, 0}}},
        {"a held mark carries the 37 ticks (36.4 rounded up) of a 2-second message",
         "Enter #held",
         {{ItemKind::Key, 13}, {ItemKind::HeldMark, 37}}},
        {"Alt-3 follows Alt-1 and Alt-2", "Alt-3", {{ItemKind::Key, 0x7A00}}},
        {"nothing at all", "  ", {}},
    };
    for (const ScriptCase& c : cases) {
        // A new list for each case, because ParseKeyScript appends to what it is given.
        std::vector<ScriptItem> items;
        std::string error;
        EXPECT_TRUE(ParseKeyScript(c.Script, items, error)) << c.Name << ": " << error;
        EXPECT_TRUE(SameItems(items, c.Items)) << c.Name;
    }
}

TEST(KeyScript, NamesTheWordItDoesNotKnow) {
    std::vector<ScriptItem> items;
    std::string error;
    // Names match with their case: PgDn is accepted, and its item stays in the list, before Pgdn
    // stops the parse.
    EXPECT_FALSE(ParseKeyScript("PgDn Pgdn", items, error));
    EXPECT_EQ(error, "unknown key \"Pgdn\"");
    EXPECT_FALSE(ParseKeyScript("'", items, error));  // a lone quote is no text
}

TEST(KeyScript, KeyFileHasTheFlagsThreeBytesAnItemAndAnEnd) {
    const std::vector<uint8_t> bytes =
        KeyFileBytes({{ItemKind::Key, 0x5100}, {ItemKind::Mark, 0}}, true);
    // Flags 1 for the small font, Key (1) with 5100h low byte first, Mark (2) with a zero word,
    // and the end item: 1 + 2 * 3 + 3 = 10 bytes.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 0x00, 0x51, 2, 0, 0, 0, 0, 0}));
}

Snapshot Screen(char kind, uint8_t rows) {
    Snapshot s{kind, rows, 79, 24, 14, 0, 3, 0, 0, std::vector<uint8_t>(size_t{rows} * 160, 0x07)};
    for (size_t i = 0; i < s.Cells.size(); i += 2) {
        s.Cells[i] = ' ';
    }
    return s;
}

SnapshotFile TwoSnapshots() {
    SnapshotFile file;
    file.Snapshots = {Screen('S', 25), Screen('X', 25)};
    return file;
}

TEST(SnapshotFile, ReadsBackWhatItWrites) {
    SnapshotFile written = TwoSnapshots();
    // Flags, exit code and one attribute get values unlike those of TwoSnapshots, so that one lost
    // in writing or parsing is noticed.
    written.Flags = ScriptRanOut;
    written.Snapshots[1].ExitCode = 255;
    written.Snapshots[0].Cells[161] = 0x70;
    SnapshotFile read;
    std::string error;
    ASSERT_TRUE(ParseSnapshots(SnapshotBytes(written), read, error)) << error;
    EXPECT_EQ(read.Flags, ScriptRanOut);
    // A script that ran out is a failure even where both sides agree on it.
    written.Flags = read.Flags = 0;
    EXPECT_TRUE(CompareSnapshots(written, read, 8).empty());
    EXPECT_EQ(read.Snapshots[1].ExitCode, 255);
}

TEST(SnapshotFile, RefusesCutAndBadRecords) {
    std::vector<uint8_t> bytes = SnapshotBytes(TwoSnapshots());
    SnapshotFile read;
    std::string error;
    // One byte less leaves the last snapshot's cells incomplete.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(ParseSnapshots(cut, read, error));
    std::vector<uint8_t> badKind = bytes;
    // Byte 0 is the flags, so byte 1 is the kind of the first record and byte 2 its row count.
    badKind[1] = 'Q';
    EXPECT_FALSE(ParseSnapshots(badKind, read, error));
    std::vector<uint8_t> tooManyRows = bytes;
    tooManyRows[2] = MaxSnapshotRows + 1;
    EXPECT_FALSE(ParseSnapshots(tooManyRows, read, error));
    EXPECT_FALSE(ParseSnapshots({}, read, error));
}

struct DifferenceCase {
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It changes
    // the DOS side alone, which is why the host values in the expected lines are those of
    // TwoSnapshots.
    void (*Change)(SnapshotFile& dos);
    const char* Expected;  // the first line of the comparison
};

TEST(SnapshotFile, ComparisonNamesEachKindOfDifference) {
    // Rows and columns in the messages count from 1. Byte 160 is the first of the second row,
    // hence row 2 column 1; byte 3999 = 24 * 160 + 159 is the attribute of row 25 column 80.
    const DifferenceCase cases[] = {
        {"a character", [](SnapshotFile& d) { d.Snapshots[0].Cells[160] = 'x'; },
         "snapshot 1: row 2 column 1: host ' '/07, DOS 'x'/07"},
        {"an attribute alone", [](SnapshotFile& d) { d.Snapshots[1].Cells[3999] = 0x70; },
         "snapshot 2: row 25 column 80: host ' '/07, DOS ' '/70"},
        {"the cursor shape", [](SnapshotFile& d) { d.Snapshots[1].CursorStart = 6; },
         "snapshot 2: cursor start line: host 14, DOS 6"},
        {"the exit code", [](SnapshotFile& d) { d.Snapshots[1].ExitCode = 255; },
         "snapshot 2: exit code: host 0, DOS 255"},
        {"the blink switch", [](SnapshotFile& d) { d.Snapshots[0].Blink = 1; },
         "snapshot 1: blink: host 0, DOS 1"},
        {"a snapshot too few", [](SnapshotFile& d) { d.Snapshots.pop_back(); },
         "snapshots: host 2, DOS 1"},
        {"the script ran out", [](SnapshotFile& d) { d.Flags = ScriptRanOut; },
         "the key script ran out (DOS)"},
        {"a vector left behind", [](SnapshotFile& d) { d.Flags = BreakVectorLeft; },
         "the Ctrl-Break vector was left changed (DOS)"},
    };
    for (const DifferenceCase& c : cases) {
        SnapshotFile host = TwoSnapshots();
        SnapshotFile dos = TwoSnapshots();
        c.Change(dos);
        const std::vector<std::string> lines = CompareSnapshots(host, dos, 8);
        ASSERT_FALSE(lines.empty()) << c.Name;
        EXPECT_EQ(lines[0], c.Expected) << c.Name;
    }
}

TEST(SnapshotFile, ComparisonCountsTheCellsPastItsLimit) {
    SnapshotFile host = TwoSnapshots();
    SnapshotFile dos = TwoSnapshots();
    // Ten characters of the first row differ. With a limit of 8 that makes eight cell lines and a
    // ninth that counts the remaining 2.
    for (size_t i = 0; i < 10; ++i) {
        dos.Snapshots[0].Cells[i * 2] = 'x';
    }
    const std::vector<std::string> lines = CompareSnapshots(host, dos, 8);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[8], "snapshot 1: 2 more cells differ");
}

}  // namespace
