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
        if (made == nullptr)
            return;
        dir_ = made;
        path_ = dir_ + "/lpt1";
        if (mkfifo(path_.c_str(), 0600) != 0)
            return;
        reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (reader_ < 0 || writer < 0)
            return;
        fcntl(writer, F_SETPIPE_SZ, 4096);
        const char block[512] = {};
        while (write(writer, block, sizeof block) > 0) {
        }
        close(writer);
        ready_ = true;
    }
    ~StalledPrinter() {
        if (reader_ >= 0)
            close(reader_);
        if (!dir_.empty() && std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) {
        }
    }
    StalledPrinter(const StalledPrinter&) = delete;
    StalledPrinter& operator=(const StalledPrinter&) = delete;

    bool Ready() const { return ready_; }
    std::string Environment() const { return "DOCREADER_LPT1=" + path_; }

  private:
    std::string dir_;
    std::string path_;
    int reader_ = -1;
    bool ready_ = false;
};

// Starts the fixture on the stalled printer and runs a whole-document printer
// job (page length 66, no pauses, no Epson codes) until it shows its message.
::testing::AssertionResult StartStalledJob(PtyTerminal& terminal, const StalledPrinter& printer) {
    if (!printer.Ready())
        return ::testing::AssertionFailure() << "no stalled FIFO";
    ReaderLaunch launch;
    launch.env = {printer.Environment()};
    ::testing::AssertionResult started = StartFixture(terminal, launch);
    if (!started)
        return started;
    terminal.Send("ppw\r");
    if (!terminal.WaitForText("Pause after each page"))
        return ::testing::AssertionFailure() << "no pause question:\n" << terminal.ScreenText();
    terminal.Send("n");
    if (!terminal.WaitForText("Epson"))
        return ::testing::AssertionFailure() << "no Epson question:\n" << terminal.ScreenText();
    terminal.Send("n");
    if (!terminal.WaitForText("PRINTING (press Esc to cancel)"))
        return ::testing::AssertionFailure() << "no job:\n" << terminal.ScreenText();
    terminal.WaitQuiet(100, 300);
    return ::testing::AssertionSuccess();
}

TEST(StalledPrinter, EscEndsTheJobAndTheReaderGoesOn) {
    StalledPrinter printer;
    PtyTerminal terminal;
    ASSERT_TRUE(StartStalledJob(terminal, printer));
    terminal.Send("x");  // another key is read and passed over
    terminal.Send("\x1b");
    ASSERT_TRUE(WaitUntil(terminal, [&] { return !terminal.ScreenContains("PRINTING"); }))
        << terminal.ScreenText();
    EXPECT_NE(terminal.RowText(25).find("Esc: quit"), std::string::npos) << terminal.RowText(25);
    ASSERT_TRUE(KeyAndWaitForLine(terminal, "\x1bOB", 24)) << terminal.ScreenText();
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(2000);
    ASSERT_TRUE(status.finished);
    EXPECT_EQ(status.code, 0);
    ExpectTerminalRestored(terminal);
}

struct EndParam {
    const char* name;
    int signal_number;  // 0: the terminal is closed instead
};

void PrintTo(const EndParam& param, std::ostream* out) {
    *out << param.name;
}

class StalledPrinterEnd : public ::testing::TestWithParam<EndParam> {};

TEST_P(StalledPrinterEnd, EndsTheReaderAtOnce) {
    StalledPrinter printer;
    PtyTerminal terminal;
    ASSERT_TRUE(StartStalledJob(terminal, printer));
    if (GetParam().signal_number != 0) {
        terminal.Signal(GetParam().signal_number);
    } else {
        terminal.Hangup();
    }
    ExitStatus status = terminal.WaitExit(3000);
    ASSERT_TRUE(status.finished) << "still holds the printer";
    EXPECT_FALSE(status.signalled) << "killed by signal " << status.signal;
    EXPECT_EQ(status.code, 255);
    if (GetParam().signal_number != 0) {
        ExpectTerminalRestored(terminal);
        EXPECT_TRUE(terminal.ScreenContains("^C")) << terminal.ScreenText();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StalledPrinterEnd,
                         ::testing::Values(EndParam{"SIGTERM", SIGTERM}, EndParam{"SIGINT", SIGINT},
                                           EndParam{"SIGHUP", SIGHUP},
                                           EndParam{"terminal_closed", 0}),
                         [](const ::testing::TestParamInfo<EndParam>& param_info) {
                             return param_info.param.name;
                         });

}  // namespace
}  // namespace e2e
