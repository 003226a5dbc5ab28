// The output channel and the LPT1 status on a host: the printer path appends
// and writes through, a file is emptied and buffered, errors are kept until
// read, and the BIOS status follows what stands at the printer's path.
#include "platform/output_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/host/host.h"
#include "platform/host/printer_device.h"
#include "tests/output_test_support.h"

namespace {

void Write(const char* text) {
    OutputWrite(reinterpret_cast<const uint8_t*>(text), static_cast<uint16_t>(std::strlen(text)));
}

bool Open(const std::string& name) {
    return OutputOpen(name.c_str(), static_cast<uint8_t>(name.size()));
}

bool Exists(const std::string& name) {
    return OutputNameExists(name.c_str(), static_cast<uint8_t>(name.size()));
}

bool Ready() {
    return (PrinterBiosStatus(0) & 0xB8) == 0x90;
}

TEST(OutputTarget, AFileIsEmptiedAndGetsCrLfLineEnds) {
    ScratchFolder folder;
    const std::string path = folder.Path("out.txt");
    WriteWholeFile(path, "old contents that must go");
    ASSERT_TRUE(Open(path));
    Write("ab");
    OutputLineEnd();
    Write("c");
    OutputClose();
    EXPECT_EQ(ReadWholeFile(path), "ab\r\nc");
    EXPECT_FALSE(OutputTakeError());
}

TEST(OutputTarget, APrinterThatIsAPlainFileIsAppendedToAndNeverCreated) {
    ScratchFolder folder;
    const std::string path = folder.Path("printer");
    PrinterAt printer(path);
    EXPECT_FALSE(OutputOpen("LPT1", 4));
    EXPECT_FALSE(FileExists(path));

    WriteWholeFile(path, "earlier job|");
    ASSERT_TRUE(OutputOpen("lpt1", 4));  // DOS device names take any case
    Write("next");
    OutputClose();
    EXPECT_EQ(ReadWholeFile(path), "earlier job|next");
}

TEST(OutputTarget, PrinterBytesReachTheDeviceAtOnceFileBytesWaitInTheBuffer) {
    ScratchFolder folder;
    FifoReader reader(folder.Path("fifo"));
    PrinterAt printer(folder.Path("fifo"));
    ASSERT_TRUE(OutputOpen("LPT1", 4));
    for (const char* piece : {"A", "\x1b-\x01", "xyz"}) {
        Write(piece);
        EXPECT_EQ(reader.TakeWaiting(), piece);
    }
    OutputClose();

    // The same FIFO opened as a file name: the bytes wait until close.
    ASSERT_TRUE(Open(folder.Path("fifo")));
    Write("held");
    EXPECT_EQ(reader.TakeWaiting(), "");
    OutputClose();
    EXPECT_EQ(reader.TakeWaiting(), "held");
}

TEST(OutputTarget, AFifoReaderSeesNoEndOfFileBetweenTheCheckAndTheJobsItTakes) {
    ScratchFolder folder;
    const std::string path = folder.Path("fifo");
    FifoReader reader(path);
    PrinterAt printer(path);
    // A read on an empty FIFO gives 0 (end of file) once no writer holds it.
    EXPECT_EQ(reader.ReadResult(), 0);
    ASSERT_EQ(PrinterBiosStatus(0) & 0xB8, 0x90);
    EXPECT_EQ(reader.ReadResult(), -1);
    for (const char* job : {"first", "second"}) {
        ASSERT_TRUE(OutputOpen("LPT1", 4));
        Write(job);
        OutputClose();
        EXPECT_EQ(reader.TakeWaiting(), job);
        EXPECT_EQ(reader.ReadResult(), -1) << "the printer stays attached";
        ASSERT_EQ(PrinterBiosStatus(0) & 0xB8, 0x90);
    }
    // Once the reader has gone, the printer is no longer ready.
    reader.Close();
    EXPECT_NE(PrinterBiosStatus(0) & 0xB8, 0x90);
}

TEST(OutputTarget, AWriteErrorIsKeptUntilReadAndReadingClearsIt) {
    PrinterAt printer("/dev/full");
    ASSERT_TRUE(OutputOpen("LPT1", 4));
    Write("x");
    EXPECT_TRUE(OutputTakeError());
    EXPECT_FALSE(OutputTakeError());
    OutputClose();

    // A file shows its error once the buffer has to go out.
    ASSERT_TRUE(Open("/dev/full"));
    bool failed = false;
    for (int i = 0; i < 2000 && !failed; ++i) {
        Write("0123456789");
        failed = OutputTakeError();
    }
    EXPECT_TRUE(failed);
    OutputClose();
}

TEST(OutputTarget, WritesWithoutAnOpenChannelFail) {
    PrinterAt printer("/nonexistent/printer");
    EXPECT_FALSE(OutputOpen("LPT1", 4));
    Write("lost");
    EXPECT_TRUE(OutputTakeError());
    OutputClose();
}

TEST(OutputTarget, EveryWriteCountsAsOutputActivity) {
    ScratchFolder folder;
    ASSERT_TRUE(Open(folder.Path("f")));
    const uint32_t before = OutputActivityCount();
    Write("a");
    OutputLineEnd();
    EXPECT_EQ(OutputActivityCount() - before, 2u);
    OutputClose();
}

TEST(OutputTarget, ANameExistsWhetherOrNotItCanBeRead) {
    ScratchFolder folder;
    const std::string unreadable = folder.Path("secret");
    WriteWholeFile(unreadable, "keep");
    chmod(unreadable.c_str(), 0);
    symlink(folder.Path("nowhere").c_str(), folder.Path("dangling").c_str());
    EXPECT_TRUE(Exists(unreadable));
    EXPECT_TRUE(Exists(folder.Path("dangling")));
    EXPECT_FALSE(Exists(folder.Path("nowhere")));
    EXPECT_FALSE(Exists(""));
}

TEST(PrinterPort, StatusFollowsWhatStandsAtThePrinterPath) {
    ScratchFolder folder;
    WriteWholeFile(folder.Path("plain"), "");
    WriteWholeFile(folder.Path("readonly"), "");
    chmod(folder.Path("readonly").c_str(), 0444);
    mkfifo(folder.Path("no-reader").c_str(), 0644);
    FifoReader withReader(folder.Path("with-reader"));
    mkdir(folder.Path("folder").c_str(), 0755);

    struct Case {
        std::string Path;
        bool Ready;
    };
    const Case cases[] = {
        {folder.Path("missing"), false},   {folder.Path("plain"), true},
        {folder.Path("no-reader"), false}, {folder.Path("with-reader"), true},
        {folder.Path("folder"), false},    {"/dev/null", true},
    };
    for (const Case& c : cases) {
        PrinterAt printer(c.Path);
        EXPECT_EQ(Ready(), c.Ready) << c.Path;
    }
    ASSERT_TRUE(AsUnprivilegedUser([&] {
        PrinterAt printer(folder.Path("readonly"));
        EXPECT_FALSE(Ready());
    }));
}

TEST(PrinterPort, OnlyLpt1IsWired) {
    PrinterAt printer("/dev/null");
    EXPECT_EQ(PrinterBiosStatus(0) & 0xB8, 0x90);
    EXPECT_NE(PrinterBiosStatus(1) & 0xB8, 0x90);
}

TEST(PrinterPort, PortStatusBecomesTheBiosBits) {
    // Port bits: 7 not busy (already inverted), 6 nAck, 5 paper out,
    // 4 selected, 3 nError; bits 0..2 are not status.
    struct Case {
        int Port;
        uint8_t Bios;
    };
    const Case cases[] = {
        {0xD8, 0x90},  // idle, online: ready
        {0xDF, 0x90},  // low bits ignored
        {0x98, 0xD0},  // acknowledge pulse: still ready
        {0x58, 0x10},  // busy
        {0xF8, 0xB0},  // out of paper
        {0xC8, 0x80},  // not selected
        {0xD0, 0x98},  // fault
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BiosStatusFromPort(c.Port), c.Bios) << std::hex << c.Port;
    }
}

}  // namespace
