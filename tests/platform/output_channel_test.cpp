// The output channel and the LPT1 status on a host: the printer path appends
// and writes through, a file is emptied and buffered, errors are kept until
// read, and the BIOS status (and the print dialog's ready test on it) follows
// what stands at the printer's path.
#include "platform/output_target.h"

#include <gtest/gtest.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>

#include "platform/bios.h"
#include "platform/host/output_activity.h"
#include "platform/host/printer_device.h"
#include "print/print_job.h"
#include "tests/output_test_support.h"

namespace {

// The status register an lp device reports to LPGETSTATUS while this is not
// -1: the test program is linked with --wrap=ioctl, so every character device
// at the printer path (such as /dev/null) answers as a parallel port would.
int FakedPortStatus = -1;

}  // namespace

extern "C" int __real_ioctl(int fd, unsigned long request, ...);

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == LPGETSTATUS && FakedPortStatus >= 0) {
        *static_cast<int*>(argument) = FakedPortStatus;
        return 0;
    }
    return __real_ioctl(fd, request, argument);
}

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

    // The same FIFO opened as a file name: the bytes wait until close, or
    // until a whole sector of 512 is there.
    ASSERT_TRUE(Open(folder.Path("fifo")));
    Write("held");
    EXPECT_EQ(reader.TakeWaiting(), "");
    OutputClose();
    EXPECT_EQ(reader.TakeWaiting(), "held");

    ASSERT_TRUE(Open(folder.Path("fifo")));
    const std::string sector(511, 's');
    Write(sector.c_str());
    EXPECT_EQ(reader.TakeWaiting(), "");
    Write("tz");
    EXPECT_EQ(reader.TakeWaiting(), sector + "t");
    OutputClose();
    EXPECT_EQ(reader.TakeWaiting(), "z");
}

TEST(OutputTarget, AFifoReaderSeesNoEndOfFileBetweenTheCheckAndTheJobsItTakes) {
    ScratchFolder folder;
    const std::string path = folder.Path("fifo");
    FifoReader reader(path);
    PrinterAt printer(path);
    // A read on an empty FIFO gives 0 (end of file) once no writer holds it.
    EXPECT_EQ(reader.ReadResult(), 0);
    ASSERT_TRUE(PrinterReady());
    EXPECT_EQ(reader.ReadResult(), -1);
    for (const char* job : {"first", "second"}) {
        ASSERT_TRUE(OutputOpen("LPT1", 4));
        Write(job);
        OutputClose();
        EXPECT_EQ(reader.TakeWaiting(), job);
        EXPECT_EQ(reader.ReadResult(), -1) << "the printer stays attached";
        ASSERT_TRUE(PrinterReady());
    }
    // Once the reader has gone, the printer is no longer ready.
    reader.Close();
    EXPECT_FALSE(PrinterReady());
}

TEST(OutputTarget, ASlowFifoReaderGetsMoreThanThePipeHoldsInFull) {
    // The reader starts only once the pipe is full, so the writes past that
    // point have to wait for it instead of failing.
    constexpr size_t Total = 100 * 1024;
    std::string sent(Total, ' ');
    for (size_t i = 0; i < Total; ++i) {
        sent[i] = static_cast<char>('a' + i % 26);
    }
    ScratchFolder folder;
    const std::string path = folder.Path("fifo");
    PrinterAt printer(path);
    for (const std::string& name : {path, std::string("LPT1")}) {
        SCOPED_TRACE(name);
        unlink(path.c_str());
        mkfifo(path.c_str(), 0644);
        const int readEnd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(readEnd, 0);
        const int capacity = fcntl(readEnd, F_GETPIPE_SZ);
        ASSERT_TRUE(Open(name));
        std::string received;
        std::thread reader([&] {
            // Until the pipe is full (or, should it never fill, a while).
            int held = 0;
            for (int waits = 0; waits < 2000 && held < capacity; ++waits) {
                usleep(1000);
                ioctl(readEnd, FIONREAD, &held);
            }
            char chunk[4096];
            for (;;) {
                pollfd ready{readEnd, POLLIN, 0};
                poll(&ready, 1, -1);
                const ssize_t got = read(readEnd, chunk, sizeof chunk);
                if (got == 0) {
                    break;  // the writer has closed
                }
                if (got > 0) {
                    received.append(chunk, static_cast<size_t>(got));
                }
            }
        });
        for (size_t done = 0; done < Total; done += 4096) {
            OutputWrite(reinterpret_cast<const uint8_t*>(sent.data() + done), 4096);
        }
        OutputClose();
        reader.join();
        close(readEnd);
        EXPECT_FALSE(OutputTakeError());
        EXPECT_EQ(received.size(), Total);
        EXPECT_TRUE(received == sent);
    }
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

// An error the last job left unread (here the printer's last bytes, which
// nothing examines) is not the next job's: a file job after it runs clean.
TEST(OutputTarget, AnErrorLeftByOneJobIsNotCarriedIntoTheNext) {
    ScratchFolder folder;
    PrinterAt printer("/dev/full");
    ASSERT_TRUE(OutputOpen("LPT1", 4));
    Write("lost");
    OutputClose();

    const std::string path = folder.Path("next.txt");
    ASSERT_TRUE(Open(path));
    EXPECT_FALSE(OutputTakeError());
    Write("kept");
    EXPECT_FALSE(OutputTakeError());
    OutputClose();
    EXPECT_FALSE(OutputTakeError());
    EXPECT_EQ(ReadWholeFile(path), "kept");
}

// Only the name LPT1 itself, in any case, is the printer: a name that merely
// starts with it, or is shorter, is a file in the working folder.
TEST(OutputTarget, OnlyTheNameLpt1IsThePrinter) {
    ScratchFolder folder;
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.Path("").c_str()), 0);
    const std::string printerPath = folder.Path("printer");
    PrinterAt printer(printerPath);
    struct Case {
        const char* Name;
        bool ToPrinter;
    };
    const Case cases[] = {
        {"LPT1", true},   {"lpt1", true}, {"LpT1", true},  {"LPT1.TXT", false}, {"lpt1.txt", false},
        {"lpt1x", false}, {"LPT", false}, {"LPT2", false}, {"xLPT1", false},
    };
    // The name is counted, not ended by a NUL: a longer text cut to four.
    WriteWholeFile(printerPath, "");
    ASSERT_TRUE(OutputOpen("LPT1.TXT", 4));
    Write("cut");
    OutputClose();
    EXPECT_EQ(ReadWholeFile(printerPath), "cut");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteWholeFile(printerPath, "");
        ASSERT_TRUE(Open(c.Name));
        Write("job");
        OutputClose();
        EXPECT_EQ(ReadWholeFile(printerPath), c.ToPrinter ? "job" : "");
        EXPECT_EQ(FileExists(folder.Path(c.Name)), !c.ToPrinter);
        if (!c.ToPrinter) {
            EXPECT_EQ(ReadWholeFile(folder.Path(c.Name)), "job");
            unlink(folder.Path(c.Name).c_str());
        }
    }
    ASSERT_EQ(chdir(here), 0);
}

TEST(OutputTarget, WritesWithoutAnOpenChannelFail) {
    PrinterAt printer("/nonexistent/printer");
    EXPECT_FALSE(OutputOpen("LPT1", 4));
    Write("lost");
    EXPECT_TRUE(OutputTakeError());
    OutputClose();

    // Nor after the channel is closed: the file keeps what the job wrote.
    ScratchFolder folder;
    const std::string path = folder.Path("closed.txt");
    ASSERT_TRUE(Open(path));
    Write("job");
    OutputClose();
    Write("late");
    EXPECT_TRUE(OutputTakeError());
    OutputFlush();
    OutputClose();
    EXPECT_EQ(ReadWholeFile(path), "job");
}

// While a job runs, a FIFO whose reader goes (SIGPIPE) and a file past the
// size limit (SIGXFSZ) are write errors; after it the signals act as before.
void NoteSignal(int) {}

TEST(OutputTarget, TheSignalsOfAWriteErrorAreIgnoredOnlyDuringTheJob) {
    ScratchFolder folder;
    const auto disposition = [](int signalNumber) {
        struct sigaction now {};
        sigaction(signalNumber, nullptr, &now);
        return now.sa_handler;
    };
    for (int signalNumber : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(signalNumber);
        struct sigaction mine {};
        struct sigaction before {};
        mine.sa_handler = NoteSignal;
        sigaction(signalNumber, &mine, &before);
        ASSERT_TRUE(Open(folder.Path("job")));
        EXPECT_EQ(disposition(signalNumber), SIG_IGN);
        OutputClose();
        EXPECT_EQ(disposition(signalNumber), NoteSignal);
        sigaction(signalNumber, &before, nullptr);
    }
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
        EXPECT_EQ(PrinterReady(), c.Ready) << c.Path;
    }
    ASSERT_TRUE(AsUnprivilegedUser([&] {
        PrinterAt printer(folder.Path("readonly"));
        EXPECT_FALSE(PrinterReady());
    }));
}

TEST(PrinterPort, ThePathIsTheDefaultDeviceUnlessOneIsNamed) {
    unsetenv("DOCREADER_LPT1");
    EXPECT_STREQ(PrinterDevicePath(), "/dev/lp0");
    {
        PrinterAt empty("");
        EXPECT_STREQ(PrinterDevicePath(), "/dev/lp0");
    }
    PrinterAt named("/tmp/some-printer");
    EXPECT_STREQ(PrinterDevicePath(), "/tmp/some-printer");
}

TEST(PrinterPort, OnlyLpt1IsWired) {
    PrinterAt printer("/dev/null");
    EXPECT_TRUE(PrinterReady());
    EXPECT_NE(PrinterBiosStatus(1) & 0xB8, 0x90);
}

TEST(PrinterPort, PortStatusBecomesTheBiosBitsAndTheReadyTest) {
    // Port bits: 7 not busy (already inverted), 6 nAck, 5 paper out,
    // 4 selected, 3 nError; bits 0..2 are not status.
    struct Case {
        int Port;
        uint8_t Bios;
        bool Ready;
    };
    const Case cases[] = {
        {0xD8, 0x90, true},   // idle, online
        {0xDF, 0x90, true},   // low bits ignored
        {0x98, 0xD0, true},   // acknowledge pulse
        {0x58, 0x10, false},  // busy
        {0xF8, 0xB0, false},  // out of paper
        {0xC8, 0x80, false},  // not selected
        {0xD0, 0x98, false},  // fault
    };
    PrinterAt printer("/dev/null");
    for (const Case& c : cases) {
        EXPECT_EQ(BiosStatusFromPort(c.Port), c.Bios) << std::hex << c.Port;
        FakedPortStatus = c.Port;
        EXPECT_EQ(PrinterReady(), c.Ready) << std::hex << c.Port;
        FakedPortStatus = -1;
    }
}

}  // namespace
