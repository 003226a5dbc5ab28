// The whole reader on blocks a careless builder could write and on a printer
// that fails part-way: every command still stays inside the sound part of the
// text, the output holds only that part, and the reader goes on working.
// (How PrepareDocument reads such blocks is tested with the line index.)
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>

#include "platform/host/pc_model.h"
#include "tests/output_test_support.h"
#include "tests/viewer_fixture.h"

namespace {

constexpr uint8_t StatusRow = 25;

std::string Extended(uint8_t scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

void ScriptKeys(const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0' && i + 1 < keys.size()) {
            ScriptExtendedKey(static_cast<uint8_t>(keys[++i]));
        } else {
            ScriptKey(static_cast<uint8_t>(keys[i]));
        }
    }
}

// Runs in a scratch folder with LPT1 leading to a file there.
class RobustnessTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        char here[PATH_MAX];
        SavedFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        ASSERT_EQ(chdir(Folder_.Path("").c_str()), 0);
        WriteWholeFile(Folder_.Path("lpt1"), "");
        setenv("DOCREADER_LPT1", Folder_.Path("lpt1").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("DOCREADER_LPT1");
        if (chdir(SavedFolder_.c_str()) != 0) {
        }
        ViewerTest::TearDown();
    }

    ScratchFolder Folder_;
    std::string SavedFolder_;
};

struct DamagedRun {
    const char* Name;
    std::string Text;
    int StoredLength;    // -1: the text's length + 1
    std::string Filler;  // repeated over the buffer after the text
    uint8_t StoredLinkCount;
    std::string Keys;
    std::string Row2;      // the first document row when the keys are used up
    std::string Position;  // status row columns 1..7 and 75..79
    std::string File;      // what "out" holds afterwards
};

TEST_F(RobustnessTest, DamagedBlocksThroughEveryCommand) {
    const std::string end = Extended(ScanCode::End);
    const std::string up = Extended(ScanCode::Up);
    const std::string down = Extended(ScanCode::Down);
    const std::string pgUp = Extended(ScanCode::PgUp);
    const std::string pgDn = Extended(ScanCode::PgDn);
    const std::string alt1 = Extended(ScanCode::Alt1);
    const std::string alt9 = Extended(0x80);
    const std::string wholeToFile = "PFWNout\r";
    const std::string screenToFile = "PFSNout\r";
    const std::string blankRow(80, ' ');
    std::string lastPage;
    for (int i = 0; i < 23; ++i) {
        lastPage += "\r\n";
    }
    const DamagedRun runs[] = {
        // Read as an empty text: the header byte opens nothing, nothing to find.
        {"stored length 0", "fab\rcd\r", 0, "x", 0, end + pgUp + "Fab\r" + wholeToFile, blankRow,
         " End      23", ""},
        // Read as the whole buffer: the filler is text, up to the buffer's end.
        {"stored length beyond the buffer", "fT\rab\r", 20000, "x", 0, end + pgDn + wholeToFile,
         "ab" + std::string(78, ' '), " End      23", "ab\r\n" + std::string(9994, 'x')},
        // The header swallows the text: an empty body, to be printed all the same.
        {"header without CR", "fno line end", -1, " ", 0,
         end + pgDn + down + "Fend\r" + wholeToFile, blankRow, " End      23", ""},
        // 7100 CRs after a header: the body ends with its 6998th line.
        {"7100 CRs", "f\r" + std::string(7100, '\r'), -1, " ", 0, end + up + screenToFile, blankRow,
         " More.. 6997", lastPage},
        // A stored count of links without markers: no link to follow.
        {"link count 9 without markers", "fTitle\rplain\r", -1, " ", 9,
         alt1 + alt9 + "9" + Extended(ScanCode::Alt0), "plain" + std::string(75, ' '),
         " End      23", ""},
        // Markers, CRs and header bytes after the text are never read.
        {"non-spaces after the text", "fT\rabc\r", -1,
         "\x0f"
         "1\r#",
         0, end + alt1 + "F1\r" + wholeToFile, "abc" + std::string(77, ' '), " End      23",
         "abc\r\n"},
    };
    for (const DamagedRun& run : runs) {
        SCOPED_TRACE(run.Name);
        LoadDocument(run.Text);
        for (size_t i = run.Text.size(); i < TextCapacity; ++i) {
            TheDocumentBlock.TextBuffer[i] =
                static_cast<uint8_t>(run.Filler[(i - run.Text.size()) % run.Filler.size()]);
        }
        if (run.StoredLength >= 0) {
            SetStoredLength(static_cast<uint16_t>(run.StoredLength));
        }
        TheDocumentBlock.LinkCount = run.StoredLinkCount;
        unlink("out");
        Start();
        ScriptKeys(run.Keys);
        EXPECT_EQ(Run().End, ScriptEnd::KeysUsedUp);
        EXPECT_EQ(PcModelStrayStores(), 0u);
        EXPECT_EQ(RowText(2), run.Row2);
        EXPECT_EQ(RowText(StatusRow, 1, 7) + RowText(StatusRow, 75, 5), run.Position);
        EXPECT_EQ(ReadWholeFile("out"), run.File);
    }
}

// A title wider than a 16-bit column count: 8191 TABs and 7 letters take
// 65535 columns, so a counter that wrapped would put the next letters at
// column 0 (before the screen) and at column 1.
TEST_F(RobustnessTest, ATitleOfThousandsOfTabsStaysOnItsRow) {
    LoadDocument("#" + std::string(8191, '\t') + "abcdefghij\rbody\r");
    Start();
    PcModelSetLogging(true);
    EXPECT_EQ(Run().End, ScriptEnd::KeysUsedUp);
    EXPECT_EQ(PcModelStrayStores(), 0u);
    EXPECT_EQ(RowText(1), std::string(80, ' '));
    EXPECT_EQ(RowText(2, 1, 5), "body ");
}

// What the printer gets first for `lines` numbered lines at page length 66:
// ESC C 42h, then pages of a heading and 54 lines, each but the last ended by
// a form feed.
std::string PrinterStream(int lines) {
    std::string stream = "\x1b\x43\x42";
    for (int line = 1; line <= lines; ++line) {
        if (line % 54 == 1) {
            if (line > 1) {
                stream += '\f';
            }
            const std::string page = std::to_string(line / 54 + 1);
            stream += std::string(73 - page.size(), ' ') + page + ".";
            for (int i = 0; i < 6; ++i) {
                stream += "\r\n";
            }
        }
        stream += "Line " + std::to_string(line) + "\r\n";
    }
    return stream;
}

// The printer fills up after 1000 bytes. The job keeps going to the end of its
// range without a word, and the reader takes the next key. The job polls the
// keyboard once per character and reads what is waiting: typed ahead as the
// job starts, Down keys filling exactly the polls of a job that runs to its
// end are all taken by it, and the one Down after them scrolls the page.
TEST_F(RobustnessTest, APrinterThatFailsMidJobLetsTheJobRunToItsEnd) {
    constexpr rlim_t Limit = 1000;
    const std::string body = NumberedLines(299);  // an odd number of characters
    ASSERT_EQ(body.size() % 2, 1u);
    LoadDocument("pTitle\r" + body);
    Start();
    ScriptText("PW\rNN");
    ScriptBeginTypeAhead();
    for (size_t i = 0; i < (body.size() - 1) / 2; ++i) {
        ScriptExtendedKey(ScanCode::Down);
    }
    ScriptEndTypeAhead();
    ScriptExtendedKey(ScanCode::Down);

    int results[2];
    ASSERT_EQ(pipe(results), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes beyond the limit fail with EFBIG instead of ending the child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool keysUsedUp = ScriptRun().End == ScriptEnd::KeysUsedUp;
        const std::string seen = std::string(keysUsedUp ? "" : "ended early ") +
                                 RowText(StatusRow, 1, 7) + RowText(StatusRow, 75, 5) + ", bells " +
                                 std::to_string(ScriptBellCount()) + ", keys left " +
                                 std::to_string(ScriptKeysLeft());
        _exit(write(results[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size()) ? 0
                                                                                               : 1);
    }
    close(results[1]);
    char seen[200];
    const ssize_t got = read(results[0], seen, sizeof seen);
    close(results[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::string(seen, got > 0 ? static_cast<size_t>(got) : 0u),
              " More..   24, bells 0, keys left 0");
    EXPECT_EQ(ReadWholeFile(Folder_.Path("lpt1")), PrinterStream(299).substr(0, Limit));
}

}  // namespace
