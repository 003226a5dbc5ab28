// The print dialog and the print job, run through the reader on the scripted
// front: the questions in order, the printer byte stream (page length,
// headings, form feeds, padding) and the file contents byte for byte, the
// screen range, link markers, every way a job or the dialog ends, and the
// failures on both destinations.
#include "print/print_job.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>
#include <vector>

#include "console/field_editor.h"
#include "platform/host/pc_model.h"
#include "tests/output_test_support.h"
#include "tests/viewer_fixture.h"

namespace {

const std::string Esc = "\x1b";
const std::string FormFeed = "\f";
const std::string UnderlineOn = "\x1b\x2d\x01";
const std::string UnderlineOff = std::string("\x1b\x2d\x00", 3);
const std::string BoldOn = "\x1b\x45";
const std::string BoldOff = "\x1b\x46";
const std::string ItalicOn = "\x1b\x34";
const std::string ItalicOff = "\x1b\x35";

std::string LineEnds(int count) {
    std::string ends;
    for (int i = 0; i < count; ++i) {
        ends += "\r\n";
    }
    return ends;
}

// The page heading: the number right-aligned in 73 columns, a period, six
// line ends.
std::string Heading(int page) {
    const std::string number = std::to_string(page);
    return std::string(73 - number.size(), ' ') + number + "." + LineEnds(6);
}

std::string SetPageLength(uint8_t lines) {
    return std::string("\x1b\x43") + char(lines);
}

// "Line from\r\n" .. "Line to\r\n", as the printer or a file gets them.
std::string PrintedLines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += "Line " + std::to_string(i) + "\r\n";
    }
    return text;
}

class PrintJobTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        PcModelSetLogging(true);
        char here[PATH_MAX];
        SavedFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        // Relative names keep file names within the 28-character field.
        ASSERT_EQ(chdir(Folder_.Path("").c_str()), 0);
        WriteWholeFile(PrinterPath(), "");
        setenv("DOCREADER_LPT1", PrinterPath().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("DOCREADER_LPT1");
        if (chdir(SavedFolder_.c_str()) != 0) {
        }
        ViewerTest::TearDown();
    }

    // A document whose header line offers the printer ('p') or the file ('f').
    void Load(char header, const std::string& body) {
        LoadDocument(std::string(1, header) + "Title\r" + body);
        Start();
        PcModelSetLogging(true);
    }

    // Runs the reader with these keys; it ends waiting for the next key.
    void RunKeys(const std::string& keys) {
        ScriptText(keys.c_str());
        EXPECT_EQ(Run().End, ScriptEnd::KeysUsedUp);
    }

    std::string PrinterPath() const { return Folder_.Path("lpt1"); }
    std::string Printed() const { return ReadWholeFile(PrinterPath()); }

    // The texts stored on the status row in one attribute, in the order they
    // were written (1Eh: prompts and questions; F0h: messages).
    static std::vector<std::string> StatusRowTexts(uint8_t attribute) {
        const uint32_t rowStart = (PcModelRows() - 1u) * 160u;
        std::vector<std::string> texts;
        bool open = false;
        uint32_t lastOffset = 0;
        for (uint32_t i = 0; i < PcModelEventCount(); ++i) {
            const PcEvent& event = PcModelEvent(i);
            if (event.Kind != PcEventKind::VideoStore) {
                continue;
            }
            const bool onRow = event.Offset >= rowStart && event.Offset < rowStart + 160u;
            if (!onRow || (event.Value >> 8) != attribute) {
                open = false;
                continue;
            }
            if (!open || event.Offset != lastOffset + 2) {
                texts.emplace_back();
                open = true;
            }
            texts.back() += static_cast<char>(event.Value & 0xFF);
            lastOffset = event.Offset;
        }
        return texts;
    }
    static std::vector<std::string> Prompts() { return StatusRowTexts(0x1E); }
    static std::vector<std::string> Messages() { return StatusRowTexts(0xF0); }

    ScratchFolder Folder_;
    std::string SavedFolder_;
};

const std::string WholeToPrinterNoPause = "PW\rNN";  // page length as shown

TEST_F(PrintJobTest, WholeDocumentToThePrinterAsAFileOrAFifo) {
    struct Case {
        const char* Name;
        std::string Body;
        std::string Keys;
        std::string Expected;
    };
    const Case cases[] = {
        {"100 lines at 66", NumberedLines(100), "PW\rNN",
         SetPageLength(66) + Heading(1) + PrintedLines(1, 54) + FormFeed + Heading(2) +
             PrintedLines(55, 100) + LineEnds(14)},
        {"one line a page at 13", NumberedLines(3), "PW13\rNN",
         SetPageLength(13) + Heading(1) + PrintedLines(1, 1) + FormFeed + Heading(2) +
             PrintedLines(2, 2) + FormFeed + Heading(3) + PrintedLines(3, 3) + LineEnds(59)},
        {"a range that ends with a full page", NumberedLines(2), "PW14\rNN",
         SetPageLength(14) + Heading(1) + PrintedLines(1, 2) + LineEnds(58)},
        {"empty body", "", "PW\rNN", SetPageLength(66) + Heading(1) + LineEnds(60)},
        {"last line without CR", "Line 1\rLine 2", "PW\rNN",
         SetPageLength(66) + Heading(1) + "Line 1\r\nLine 2" + LineEnds(59)},
        {"a long line is not wrapped", std::string(200, 'x') + "\r", "PW\rNN",
         SetPageLength(66) + Heading(1) + std::string(200, 'x') + LineEnds(60)},
        {"Epson codes",
         "\x03u\x04\x06"
         "b\x05\x10i\x11\r",
         "PW\rNY",
         SetPageLength(66) + Heading(1) + UnderlineOn + "u" + UnderlineOff + BoldOn + "b" +
             BoldOff + ItalicOn + "i" + ItalicOff + "\r\n" + LineEnds(59)},
        {"no Epson codes",
         "\x03u\x04\x06"
         "b\x05\x10i\x11\r",
         "PW\rNN", SetPageLength(66) + Heading(1) + "ubi\r\n" + LineEnds(59)},
    };
    for (const Case& c : cases) {
        for (bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (fifo ? " (FIFO)" : " (file)"));
            Load('p', c.Body);
            std::string printed;
            if (fifo) {
                const std::string path = Folder_.Path("fifo");
                unlink(path.c_str());
                FifoReader reader(path);
                setenv("DOCREADER_LPT1", path.c_str(), 1);
                RunKeys(c.Keys);
                printed = reader.TakeWaiting();
                setenv("DOCREADER_LPT1", PrinterPath().c_str(), 1);
            } else {
                WriteWholeFile(PrinterPath(), "");
                RunKeys(c.Keys);
                printed = Printed();
            }
            EXPECT_EQ(printed, c.Expected);
        }
    }
}

TEST_F(PrintJobTest, PrinterQuestionsComeInOrderAndThePrinterJustTakesBytes) {
    Load('f', NumberedLines(2));
    WriteWholeFile(PrinterPath(), "earlier|");
    RunKeys("PPW\rNN");
    const std::vector<std::string> expected = {
        "Send to <P>rinter or <F>ile ? ",
        "<S>creen only or <W>hole manuscript ? ",
        "Printing page length:  ",
        "Pause after each page ? (Y/N) ",
        "Send standard Epson printer codes ? (Y/N) ",
        "  PRINTING (press Esc to cancel)  ",
    };
    EXPECT_EQ(Prompts(), expected);
    EXPECT_EQ(Printed(),
              "earlier|" + SetPageLength(66) + Heading(1) + PrintedLines(1, 2) + LineEnds(58));
    EXPECT_EQ(ScriptBellCount(), 0u);
}

TEST_F(PrintJobTest, StyleCodesAndLinkMarkersOnEveryDestination) {
    // A marker's style codes go out, its SI and digits do not; an SI right
    // after a marker's digits is an ordinary character; a marker at the very
    // end of the text stops there, whatever the buffer holds after it.
    const std::string body =
        "\x0f"
        "12\x03Go\x04 on\r"
        "a\x0f"
        "7b\x0f"
        "3\x0f"
        "9c\r"
        "x\x0f"
        "\x06"
        "12";
    struct Case {
        const char* Keys;
        bool ToFile;
        std::string Expected;
    };
    const Case cases[] = {
        {"PPW\rNY", false,
         SetPageLength(66) + Heading(1) + UnderlineOn + "Go" + UnderlineOff +
             " on\r\nab\x0f"
             "9c\r\nx" +
             BoldOn + LineEnds(58)},
        {"PPW\rNN", false,
         SetPageLength(66) + Heading(1) +
             "Go on\r\nab\x0f"
             "9c\r\nx" +
             LineEnds(58)},
        {"PFWYout.txt\r", true,
         "\x03Go\x04 on\r\nab\x0f"
         "9c\r\nx\x06"},
        {"PFWNout.txt\r", true,
         "Go on\r\nab\x0f"
         "9c\r\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        Load('f', body);
        const size_t end = std::string("fTitle\r").size() + body.size();
        TheDocumentBlock.TextBuffer[end] = '3';
        TheDocumentBlock.TextBuffer[end + 1] = 3;
        WriteWholeFile(PrinterPath(), "");
        unlink("out.txt");
        RunKeys(c.Keys);
        EXPECT_EQ(c.ToFile ? ReadWholeFile("out.txt") : Printed(), c.Expected);
    }
}

TEST_F(PrintJobTest, ScreenOnlyTakesTheLinesOnTheDocumentRows) {
    struct Case {
        const char* Name;
        std::string Body;
        uint8_t PageDowns;
        std::string Expected;
    };
    const Case cases[] = {
        {"first page", NumberedLines(100), 0, PrintedLines(1, 23)},
        {"second page, one line kept", NumberedLines(100), 1, PrintedLines(23, 45)},
        {"blank rows below a short document", NumberedLines(3), 0, PrintedLines(1, 3)},
        {"blank rows, last line without CR", "Line 1\rLine 2", 0, "Line 1\r\nLine 2"},
        {"the last line without CR on the last document row", NumberedLines(22) + "end", 0,
         PrintedLines(1, 22) + "end"},
        {"header only", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load('f', c.Body);
        unlink("out.txt");
        for (uint8_t i = 0; i < c.PageDowns; ++i) {
            ScriptExtendedKey(ScanCode::PgDn);
        }
        RunKeys("PFSNout.txt\r");
        EXPECT_EQ(ReadWholeFile("out.txt"), c.Expected);
    }
}

// The dialog run on its own, on a prepared view.
ViewState DialogView;
void RunDialog() {
    PrintDialog(DialogView);
}

// A whole-document job, then (as after a page forward) the screen alone:
// the second job uses the first one's page length and never pauses.
TEST_F(PrintJobTest, ScreenOnlyOnThePrinterKeepsTheLastPageLengthAndNeverPauses) {
    Load('p', NumberedLines(100));
    PrepareScreenAndDocument(DialogView);
    DialogView.BottomLine = 23;
    ScriptText("W20\rNN");
    ASSERT_EQ(ScriptRun(RunDialog).End, ScriptEnd::Returned);
    ASSERT_EQ(Printed().substr(0, 3), SetPageLength(20));

    WriteWholeFile(PrinterPath(), "");
    PcModelClearEvents();
    DialogView.BottomLine = 45;
    ScriptText("SN");
    ASSERT_EQ(ScriptRun(RunDialog).End, ScriptEnd::Returned);
    EXPECT_EQ(Printed(), SetPageLength(20) + Heading(1) + PrintedLines(23, 30) + FormFeed +
                             Heading(2) + PrintedLines(31, 38) + FormFeed + Heading(3) +
                             PrintedLines(39, 45) + LineEnds(53));
    const std::vector<std::string> asked = {
        "<S>creen only or <W>hole manuscript ? ",
        "Send standard Epson printer codes ? (Y/N) ",
        "  PRINTING (press Esc to cancel)  ",
    };
    EXPECT_EQ(Prompts(), asked);
}

TEST_F(PrintJobTest, PageLengthEntries) {
    struct Case {
        const char* Name;
        const char* Keys;
        uint8_t PageLength;  // after the dialog
        const char* Field;   // what the field shows at the end
    };
    const Case cases[] = {
        {"letters come back as 66", "ab\r\x1b", 66, "66   "},
        {"5 is refused", "5\r\x1b", 40, "5    "},
        {"300 is refused", "300\r\x1b", 40, "300  "},
        {"a leading blank is skipped", " 20\rNN", 20, nullptr},
        {"a trailing blank fails", "20 \r\x1b", 66, "66   "},
        {"a refusal, then letters, then a number", "300\rx\r17\rNN", 17, nullptr},
        {"Esc at once", "\x1b", 40, "40   "},
        {"hexadecimal", "$1E\rNN", 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load('p', NumberedLines(2));
        WriteWholeFile(PrinterPath(), "");
        PrepareScreenAndDocument(DialogView);
        DialogView.PageLength = 40;
        DialogView.BottomLine = 23;
        ScriptText("W");
        ScriptText(c.Keys);
        EXPECT_EQ(ScriptRun(RunDialog).End, ScriptEnd::Returned);
        EXPECT_EQ(DialogView.PageLength, c.PageLength);
        if (c.Field != nullptr) {
            EXPECT_EQ(RowText(25, 24, 5), c.Field);
            EXPECT_EQ(Printed(), "");
        } else {
            EXPECT_EQ(Printed().substr(0, 3), SetPageLength(c.PageLength));
        }
    }
}

TEST_F(PrintJobTest, EscBeforeTheJobEndsTheDialogWithNothingOpened) {
    const char* const keySets[] = {"P\x1b",   "PP\x1b",   "PPW\x1b",
                                   "PFW\x1b", "PFWY\x1b", "PFWYx\x1b"};
    for (const char* keys : keySets) {
        SCOPED_TRACE(keys);
        Load('f', NumberedLines(2));
        RunKeys(keys);
        EXPECT_EQ(Printed(), "");
        EXPECT_FALSE(FileExists("OUTFILE"));
        EXPECT_FALSE(FileExists("x"));
    }
}

TEST_F(PrintJobTest, EscDuringAJobKeepsWhatWasWritten) {
    // The Esc is pressed while the job polls before its first character, and
    // read before the second.
    Load('f', NumberedLines(5));
    RunKeys("PPW\rNN" + Esc);
    EXPECT_EQ(Printed(), SetPageLength(66) + Heading(1) + "L");

    Load('f', NumberedLines(5));
    RunKeys("PFWNout.txt\r" + Esc);
    EXPECT_EQ(ReadWholeFile("out.txt"), "L");
}

TEST_F(PrintJobTest, PausingBeforeEachPage) {
    // Three empty lines at one line a page. The job polls the keyboard before
    // each character, and a scripted key is pressed when a poll finds none:
    // the first key after the Epson answer is pressed and discarded by the
    // polls, every later one answers "Continue with next page".
    const std::string body = "\r\r\r";
    const std::string start = SetPageLength(13) + Heading(1) + "\r\n" + FormFeed;

    Load('p', body);
    RunKeys(
        "PW13\rYN"
        "x"
        "N");
    EXPECT_EQ(Printed(), start);

    Load('p', body);
    WriteWholeFile(PrinterPath(), "");
    RunKeys(
        "PW13\rYN"
        "x"
        "YY");
    EXPECT_EQ(Printed(),
              start + Heading(2) + "\r\n" + FormFeed + Heading(3) + "\r\n" + LineEnds(59));
    int continueQuestions = 0;
    int printingMessages = 0;
    for (const std::string& prompt : Prompts()) {
        continueQuestions += prompt == "Continue with next page ? (Y/N) ";
        printingMessages += prompt == "  PRINTING (press Esc to cancel)  ";
    }
    EXPECT_EQ(continueQuestions, 2);
    EXPECT_EQ(printingMessages, 3);
    EXPECT_EQ(ScriptKeysLeft(), 0u);
}

TEST_F(PrintJobTest, FileQuestionsComeInOrderAndAnExistingNameIsAskedAbout) {
    Load('f', NumberedLines(2));
    WriteWholeFile("out.txt", "keep me");
    RunKeys("PFWYout.txt\rN");
    EXPECT_EQ(ReadWholeFile("out.txt"), "keep me");
    const std::vector<std::string> asked = {
        "Send to <P>rinter or <F>ile ? ",
        "<S>creen only or <W>hole manuscript ? ",
        "Send special style characters to file ? (Y/N) ",
        "Send to file: ",
        "File already exists.  Overwrite ? (Y/N) ",
    };
    EXPECT_EQ(Prompts(), asked);

    Load('f', NumberedLines(2));
    RunKeys("PFWYout.txt\rY");
    EXPECT_EQ(ReadWholeFile("out.txt"), PrintedLines(1, 2));
    EXPECT_EQ(Prompts().back(), "  SENDING TO FILE ");

    // The default name, and a new file: no question.
    Load('f', NumberedLines(1));
    RunKeys("PFWN\r");
    EXPECT_EQ(ReadWholeFile("OUTFILE"), PrintedLines(1, 1));
    EXPECT_EQ(Prompts().back(), "  SENDING TO FILE ");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintJobTest, OnlyATypedYOverwritesAnExistingFile) {
    struct Case {
        const char* Name;
        std::vector<uint8_t> ExtendedKeys;  // scan codes pressed at the question
        char Typed;                         // then this key
        bool Overwritten;
    };
    const Case cases[] = {
        {"Shift-F6 (59h) and Alt-2 (79h) are no yes",
         {ScanCode::ShiftF6, ScanCode::Alt2},
         'n',
         false},
        {"Alt-F7 (6Eh) is no no", {ScanCode::AltF7}, 'y', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load('f', NumberedLines(2));
        WriteWholeFile("out.txt", "keep me");
        ScriptText("PFWYout.txt\r");
        for (uint8_t scanCode : c.ExtendedKeys) {
            ScriptExtendedKey(scanCode);
        }
        ScriptKey(static_cast<uint8_t>(c.Typed));
        EXPECT_EQ(Run().End, ScriptEnd::KeysUsedUp);
        EXPECT_EQ(ReadWholeFile("out.txt"), c.Overwritten ? PrintedLines(1, 2) : "keep me");
        EXPECT_EQ(ScriptKeysLeft(), 0u);
    }
}

TEST_F(PrintJobTest, AnUnreadableFileIsNotEmptiedWithoutTheQuestion) {
    Load('f', NumberedLines(2));
    WriteWholeFile("secret", "keep me");
    chmod("secret", 0222);
    ASSERT_TRUE(AsUnprivilegedUser([&] { RunKeys("PFWYsecret\rN"); }));
    chmod("secret", 0644);
    EXPECT_EQ(ReadWholeFile("secret"), "keep me");
    EXPECT_EQ(Prompts().back(), "File already exists.  Overwrite ? (Y/N) ");
}

TEST_F(PrintJobTest, NamesThatCannotBeCreatedShowFileNotFound) {
    WriteWholeFile("readonly", "keep me");
    chmod("readonly", 0444);
    struct Case {
        const char* Name;
        std::string Keys;
    };
    const Case cases[] = {
        {"a missing folder", "PFWYnodir/out.txt\r"},
        {"a read-only file, after Y", "PFWYreadonly\rY"},
        {"an empty name", "PFWYx\b\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load('f', NumberedLines(2));
        ASSERT_TRUE(AsUnprivilegedUser([&] { RunKeys(c.Keys); }));
        EXPECT_EQ(Messages(), std::vector<std::string>{"File not found "});
        EXPECT_EQ(ScriptBellCount(), 0u);
    }
    EXPECT_EQ(ReadWholeFile("readonly"), "keep me");
    EXPECT_FALSE(FileExists("nodir"));
}

TEST_F(PrintJobTest, ACtrlBreakDuringAFileJobSendsWhatTheJobPassedOn) {
    // Less than the file buffer holds, then style codes that a file without
    // style characters drops: the break comes among them, with the line
    // still in the buffer.
    const std::string line(326, 'a');
    std::string codes;
    for (int i = 0; i < 200; ++i) {
        codes += "\x03\x04";
    }
    Load('f', line + "\r" + codes + "\r");
    ScriptText("PFWNout.txt\r");
    ScriptRequestBreakAfter(static_cast<uint32_t>(line.size()) + 1 + 100);
    const ScriptOutcome outcome = Run();
    ASSERT_EQ(outcome.End, ScriptEnd::Exited);
    EXPECT_EQ(outcome.ExitCode, 255);
    EXPECT_EQ(ReadWholeFile("out.txt"), line + "\r\n");
}

TEST_F(PrintJobTest, AWriteErrorShowsOutOfDiskSpaceAfterTheBell) {
    // More than the file buffer, so that the error shows while the job runs.
    Load('f', NumberedLines(200));
    RunKeys("PFWN/dev/full\rY");
    EXPECT_EQ(ScriptBellCount(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Out of disk space "});
}

TEST_F(PrintJobTest, AWriteErrorInTheLastBufferedBytesIsReportedToo) {
    // Less than the file buffer: the error only shows when the job's last
    // bytes are sent, after the last character.
    Load('f', NumberedLines(3));
    RunKeys("PFWN/dev/full\rY");
    EXPECT_EQ(ScriptBellCount(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Out of disk space "});
}

TEST_F(PrintJobTest, AFileThatFillsUpKeepsWhatWasWrittenBeforeTheError) {
    constexpr rlim_t Limit = 1000;
    Load('f', NumberedLines(300));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes beyond the limit fail with EFBIG instead of ending the child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{Limit, Limit};
        setrlimit(RLIMIT_FSIZE, &limit);
        ScriptText("PFWNout.txt\r");
        const bool keysUsedUp = ScriptRun().End == ScriptEnd::KeysUsedUp;
        const bool reported =
            ScriptBellCount() == 1 && Messages() == std::vector<std::string>{"Out of disk space "};
        _exit(keysUsedUp && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no bell and \"Out of disk space\"";
    EXPECT_EQ(ReadWholeFile("out.txt"), PrintedLines(1, 300).substr(0, Limit));
}

TEST_F(PrintJobTest, APrinterThatIsNotReady) {
    const char* const paths[] = {"missing-printer", "fifo-without-reader"};
    mkfifo("fifo-without-reader", 0644);
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        setenv("DOCREADER_LPT1", Folder_.Path(path).c_str(), 1);
        Load('p', NumberedLines(2));
        RunKeys("PW");
        EXPECT_EQ(ScriptBellCount(), 1u);
        EXPECT_EQ(Messages(), std::vector<std::string>{"   PRINTER NOT READY    "});
        EXPECT_EQ(Prompts().back(), "<S>creen only or <W>hole manuscript ? ");
    }
    EXPECT_FALSE(FileExists("missing-printer"));
}

}  // namespace
