// A print job on a printer that takes nothing (a FIFO whose reader stopped
// reading) still answers: Esc ends the job, a break signal and a closed
// terminal end the reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

// A FIFO for LPT1, full to the brim, whose reader (this test) never reads.
class StalledPrinter {
  public:
    StalledPrinter() {
        char pattern[] = "/tmp/docreader-e2e-lpt-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            return;
        }
        Dir_ = made;
        Path_ = Dir_ + "/lpt1";
        if (mkfifo(Path_.c_str(), 0600) != 0) {
            return;
        }
        Reader_ = open(Path_.c_str(), O_RDONLY | O_NONBLOCK);
        int writer = open(Path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (Reader_ < 0 || writer < 0) {
            return;
        }
        fcntl(writer, F_SETPIPE_SZ, 4096);
        const char block[512] = {};
        while (write(writer, block, sizeof block) > 0) {
        }
        close(writer);
        Ready_ = true;
    }
    ~StalledPrinter() {
        if (Reader_ >= 0) {
            close(Reader_);
        }
        if (!Dir_.empty() && std::system(("rm -rf '" + Dir_ + "'").c_str()) != 0) {
        }
    }
    StalledPrinter(const StalledPrinter&) = delete;
    StalledPrinter& operator=(const StalledPrinter&) = delete;

    bool Ready() const { return Ready_; }
    std::string Environment() const { return "DOCREADER_LPT1=" + Path_; }
    // Everything the FIFO holds now: the printer takes bytes again.
    std::string Take() {
        std::string taken;
        char chunk[4096];
        ssize_t got;
        while (Reader_ >= 0 && (got = read(Reader_, chunk, sizeof chunk)) > 0) {
            taken.append(chunk, static_cast<size_t>(got));
        }
        return taken;
    }

  private:
    std::string Dir_;
    std::string Path_;
    // Stays -1 until the FIFO is open, so that the destructor knows whether there is something to
    // close.
    int Reader_ = -1;
    bool Ready_ = false;
};

// Starts the fixture on the stalled printer and runs a whole-document printer
// job (page length 66, no pauses, no Epson codes) until it shows its message.
::testing::AssertionResult StartStalledJob(PtyTerminal& terminal, const StalledPrinter& printer) {
    if (!printer.Ready()) {
        return ::testing::AssertionFailure() << "no stalled FIFO";
    }
    ReaderLaunch launch;
    launch.Env = {printer.Environment()};
    ::testing::AssertionResult started = StartFixture(terminal, launch);
    if (!started) {
        return started;
    }
    terminal.Send("ppw\r");
    if (!terminal.WaitForText("Pause after each page")) {
        return ::testing::AssertionFailure() << "no pause question:\n" << terminal.ScreenText();
    }
    terminal.Send("n");
    if (!terminal.WaitForText("Epson")) {
        return ::testing::AssertionFailure() << "no Epson question:\n" << terminal.ScreenText();
    }
    terminal.Send("n");
    if (!terminal.WaitForText("PRINTING (press Esc to cancel)")) {
        return ::testing::AssertionFailure() << "no job:\n" << terminal.ScreenText();
    }
    terminal.WaitQuiet(100, 300);
    return ::testing::AssertionSuccess();
}

TEST(StalledPrinter, EscEndsTheJobAndTheReaderGoesOn) {
    // Declared before the terminal and so destroyed after it: a reader still running is killed
    // before its FIFO is removed.
    StalledPrinter printer;
    PtyTerminal terminal;
    ASSERT_TRUE(StartStalledJob(terminal, printer));
    terminal.Send("x");  // another key is read and passed over
    terminal.Send("\x1b");
    ASSERT_TRUE(WaitUntil(terminal, [&] { return !terminal.ScreenContains("PRINTING"); }))
        << terminal.ScreenText();
    EXPECT_NE(terminal.RowText(25).find("Esc: quit"), std::string::npos) << terminal.RowText(25);
    // The down arrow as a terminal sends it in application cursor mode. That the line moves shows
    // the reader takes keys again after the job.
    ASSERT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 24)) << terminal.ScreenText();
    // The same key that cancelled the job quits the reader now that no job runs, with code 0 and
    // not the 255 of a forced end.
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(2000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
}

// A printer that takes bytes again gets the rest of the job, which then ends
// by itself.
TEST(StalledPrinter, TheJobGoesOnOnceThePrinterTakesBytesAgain) {
    StalledPrinter printer;
    PtyTerminal terminal;
    ASSERT_TRUE(StartStalledJob(terminal, printer));
    std::string printed;
    ASSERT_TRUE(WaitUntil(
        terminal,
        [&] {
            printed += printer.Take();
            return !terminal.ScreenContains("PRINTING");
        },
        10000))
        << terminal.ScreenText();
    printed += printer.Take();
    EXPECT_NE(printed.find("Line 050\r\nLine 051\r\n"), std::string::npos);
    EXPECT_NE(printed.find("Line 100\r\n"), std::string::npos);
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(2000);
    ASSERT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
}

struct EndParam {
    // Becomes the last part of the test's name, so it must keep to letters, digits and
    // underscores.
    const char* Name;
    int SignalNumber;  // 0: the terminal is closed instead
};

// Without this GoogleTest would print the raw bytes of the struct. It is found through the
// parameter's type, so it must stay in the namespace of EndParam.
void PrintTo(const EndParam& param, std::ostream* out) {
    *out << param.Name;
}

class StalledPrinterEnd : public ::testing::TestWithParam<EndParam> {};

TEST_P(StalledPrinterEnd, EndsTheReaderAtOnce) {
    StalledPrinter printer;
    PtyTerminal terminal;
    ASSERT_TRUE(StartStalledJob(terminal, printer));
    if (GetParam().SignalNumber != 0) {
        terminal.Signal(GetParam().SignalNumber);
    } else {
        terminal.Hangup();
    }
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.Finished) << "still holds the printer";
    // Not signalled, together with code 255, means that the reader caught the signal and left by
    // an exit of its own.
    EXPECT_FALSE(status.Signalled) << "killed by signal " << status.Signal;
    EXPECT_EQ(status.Code, 255);
    // After a hangup the master side is closed and no further output can reach the emulator, so
    // the screen is judged for the signals alone.
    if (GetParam().SignalNumber != 0) {
        ExpectTerminalRestored(terminal);
        EXPECT_TRUE(terminal.ScreenContains("^C")) << terminal.ScreenText();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StalledPrinterEnd,
                         ::testing::Values(EndParam{"SIGTERM", SIGTERM}, EndParam{"SIGINT", SIGINT},
                                           EndParam{"SIGHUP", SIGHUP},
                                           EndParam{"terminal_closed", 0}),
                         [](const ::testing::TestParamInfo<EndParam>& param_info) {
                             return param_info.param.Name;
                         });

}  // namespace
}  // namespace e2e
