// Output translation: every style code, tab, CR and plain byte on the printer
// and in a file, with and without Epson codes or style characters; one write
// per sequence; the error state read after every character.
#include "print/output_char.h"

#include <gtest/gtest.h>

#include <string>

#include "document/document_block.h"
#include "platform/host/output_activity.h"
#include "platform/output_target.h"
#include "print/print_job.h"
#include "tests/output_test_support.h"

namespace {

// One of the four ways a job can go out. Flag stands for whichever setting matters at that
// destination.
struct Destination {
    bool File;
    bool Flag;  // EpsonCodes on the printer, StyleCharsToFile in a file
};

// OutputChar works from the globals ToFile and TheDocumentBlock, so the fixture saves both and
// puts them back; otherwise one test's settings would leak into the next.
class OutputCharTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Saved_ = TheDocumentBlock;
        SavedToFile_ = ToFile;
    }
    void TearDown() override {
        // The tests that open the channel themselves leave it open and rely on this. After Send it
        // is a second close, which must do no harm.
        OutputClose();
        TheDocumentBlock = Saved_;
        ToFile = SavedToFile_;
    }

    // Sends `text` through OutputChar to the destination; returns the bytes
    // that arrived and the number of writes.
    std::string Send(Destination to, const std::string& text, uint32_t* writes = nullptr) {
        ToFile = to.File;
        // The setting that does not belong to the destination gets the opposite value. If the code
        // looked at the wrong one, the result would change: EpsonPrinter, for example, runs with
        // EpsonCodes on and StyleCharsToFile off.
        TheDocumentBlock.EpsonCodes = to.File ? !to.Flag : to.Flag;  // no effect on a file
        TheDocumentBlock.StyleCharsToFile = to.File ? to.Flag : !to.Flag;
        const std::string path = Folder_.Path(to.File ? "file" : "printer");
        // The printer path must exist already, because opening the printer does not create it, and
        // it must be empty, because the printer appends.
        WriteWholeFile(path, "");
        PrinterAt printer(path);
        if (to.File) {
            EXPECT_TRUE(OutputOpen(path.c_str(), static_cast<uint8_t>(path.size())));
        } else {
            EXPECT_TRUE(OutputOpen("LPT1", 4));
        }
        // Counted from after the open to before the close, so the difference is the writes of
        // OutputChar alone.
        const uint32_t before = OutputActivityCount();
        for (char c : text) {
            OutputChar(static_cast<uint8_t>(c));
            EXPECT_EQ(TheDocumentBlock.OutputError, 0);
        }
        if (writes != nullptr) {
            *writes = OutputActivityCount() - before;
        }
        // Bytes for a file wait in a buffer until the close, so reading the path earlier could
        // miss them.
        OutputClose();
        return ReadWholeFile(path);
    }

    ScratchFolder Folder_;
    DocumentBlock Saved_;
    bool SavedToFile_ = false;
};

constexpr Destination EpsonPrinter{false, true};
constexpr Destination PlainPrinter{false, false};
constexpr Destination FileWithStyles{true, true};
constexpr Destination PlainFile{true, false};

TEST_F(OutputCharTest, EachCharacterOnEveryDestination) {
    struct Case {
        const char* Name;
        Destination To;
        std::string In;
        std::string Out;
        uint32_t Writes;
    };
    // The write count shows that a sequence goes out whole: three bytes for underline, yet one
    // write. Dropped codes make no write at all. "Underline off" ends in a zero byte, so its text
    // needs an explicit length of 3.
    const Case cases[] = {
        {"underline on", EpsonPrinter, "\x03", "\x1b\x2d\x01", 1},
        {"underline off", EpsonPrinter, "\x04", std::string("\x1b\x2d\x00", 3), 1},
        {"emphasized off", EpsonPrinter, "\x05", "\x1b\x46", 1},
        {"emphasized on", EpsonPrinter, "\x06", "\x1b\x45", 1},
        {"italic on", EpsonPrinter, "\x10", "\x1b\x34", 1},
        {"italic off", EpsonPrinter, "\x11", "\x1b\x35", 1},
        {"style codes dropped", PlainPrinter, "\x03\x04\x05\x06\x10\x11", "", 0},
        {"style codes raw", FileWithStyles, "\x03\x04\x05\x06\x10\x11", "\x03\x04\x05\x06\x10\x11",
         6},
        {"style codes dropped", PlainFile, "\x03\x04\x05\x06\x10\x11", "", 0},
    };
    for (const Case& c : cases) {
        uint32_t writes = 0;
        EXPECT_EQ(Send(c.To, c.In, &writes), c.Out) << c.Name;
        EXPECT_EQ(writes, c.Writes) << c.Name;
    }
}

TEST_F(OutputCharTest, TabsLineEndsAndOtherBytesAreTheSameEverywhere) {
    const std::string eight(8, ' ');
    std::string others;
    for (int c = 0; c < 256; ++c) {
        // Leaves out the six style codes, tab and CR, which are translated; the other 248 bytes,
        // zero among them, must pass unchanged.
        if (c != 3 && c != 4 && c != 5 && c != 6 && c != 16 && c != 17 && c != 9 && c != 13) {
            others += static_cast<char>(c);  // 10, 12, 15 and 128..255 among them
        }
    }
    for (Destination to : {EpsonPrinter, PlainPrinter, FileWithStyles, PlainFile}) {
        uint32_t writes = 0;
        EXPECT_EQ(Send(to, "\t", &writes), eight);
        EXPECT_EQ(writes, 1u) << "eight spaces in one write";
        EXPECT_EQ(Send(to, "\r", &writes), "\r\n");
        EXPECT_EQ(writes, 1u) << "a line end in one write";
        // Only CR is expanded. An LF after it passes as it is, so CR LF comes out as CR LF LF.
        EXPECT_EQ(Send(to, "a\r\nb"), "a\r\n\nb");
        EXPECT_EQ(Send(to, others), others);
    }
}

TEST_F(OutputCharTest, AStyledLineOnEachDestination) {
    const std::string line = "\x03title\x04";
    // The length of 11 is 3 + 5 + 3 bytes; it is given because the last byte is zero.
    EXPECT_EQ(Send(EpsonPrinter, line), std::string("\x1b\x2d\x01title\x1b\x2d\x00", 11));
    EXPECT_EQ(Send(PlainPrinter, line), "title");
    EXPECT_EQ(Send(FileWithStyles, line), line);
    EXPECT_EQ(Send(PlainFile, line), "title");
}

TEST_F(OutputCharTest, EachCharactersBytesReachThePrinterBeforeTheNextCharacter) {
    // The reader has to be there before the open, since a FIFO without one is not a ready printer.
    FifoReader reader(Folder_.Path("fifo"));
    PrinterAt printer(Folder_.Path("fifo"));
    ToFile = false;
    TheDocumentBlock.EpsonCodes = 1;
    ASSERT_TRUE(OutputOpen("LPT1", 4));
    const std::string expected[] = {"a", "\x1b\x45", "\r\n", std::string(8, ' ')};
    const char text[] = {'a', 6, '\r', '\t'};
    for (int i = 0; i < 4; ++i) {
        OutputChar(static_cast<uint8_t>(text[i]));
        // Taken after each single character and with the channel still open, so bytes held back
        // for a later write would be missing here.
        EXPECT_EQ(reader.TakeWaiting(), expected[i]) << i;
    }
}

TEST_F(OutputCharTest, OutputErrorIsReadAfterEveryCharacterEvenWhenNothingIsWritten) {
    PrinterAt printer("/dev/full");
    ToFile = false;
    TheDocumentBlock.EpsonCodes = 0;
    ASSERT_TRUE(OutputOpen("LPT1", 4));
    const uint8_t heading[] = {'1', '.'};
    // Written past OutputChar, so the failure is not yet in OutputError.
    OutputWrite(heading, 2);  // fails: the error waits in the channel
    OutputChar(3);            // suppressed, yet it reports the earlier error
    EXPECT_EQ(TheDocumentBlock.OutputError, 1);
    OutputChar(3);  // reading cleared it
    EXPECT_EQ(TheDocumentBlock.OutputError, 0);
    OutputChar('x');
    // This byte is really written, and the full device gives a fresh error.
    EXPECT_EQ(TheDocumentBlock.OutputError, 1);
}

}  // namespace
