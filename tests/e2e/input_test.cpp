// Input robustness: a few seconds of random bytes and broken escape sequences
// never crash or hang the reader, and it still answers Esc afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/e2e/e2e_expect.h"

namespace e2e {
namespace {

// Escape sequences cut short, too long, unknown or with stray bytes.
const char* const KBroken[] = {
    "\x1b[",
    "\x1b[1;",
    "\x1b[99999999999999999999~",
    "\x1bO",
    "\x1b[[",
    "\x1b[<0;1;1M",
    "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15A",
    "\x1b[?1049h",
    "\x1b]0;title\x07",
    "\x1bP1$r\x1b\\",
    "\x1b[200~paste\x1b[201~",
    "\xff\xfe",
    "\xc3",
    "\xe2\x96",
    "\x1b\x7f",
    "\x1b[5;9~",
    "\x1b[15;2",
    "\x1b[1;3",
    "\x1bOz",
};

// Bytes a terminal's line discipline or flow control would act on, and ESC,
// which only ever comes inside a sequence here (a lone one would quit).
bool Excluded(unsigned char byte) {
    return byte == 0x1b || byte == 0x03 || byte == 0x11 || byte == 0x13 || byte == 0x1a ||
           byte == 0x1c;
}

TEST(Input, RandomBytesAndBrokenSequencesNeitherCrashNorHang) {
    char dirTemplate[] = "/tmp/docreader-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;  // a print to a file lands here
    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Cwd = dir;
    ASSERT_TRUE(StartFixture(terminal, launch));

    std::mt19937 random(20240601);
    for (int burst = 0; burst < 600; ++burst) {
        std::string chunk;
        if (random() % 3 == 0) {
            chunk = KBroken[random() % (sizeof KBroken / sizeof KBroken[0])];
        } else {
            int length = 1 + static_cast<int>(random() % 12);
            while (static_cast<int>(chunk.size()) < length) {
                auto byte = static_cast<unsigned char>(random() % 256);
                if (!Excluded(byte))
                    chunk += static_cast<char>(byte);
            }
        }
        terminal.Send(chunk);
        // Takes in what the reader answers, so that its output never backs up.
        terminal.WaitQuiet(2, 20);
        usleep(4000);
        ASSERT_FALSE(terminal.WaitExit(0).Finished) << "ended on burst " << burst;
    }
    terminal.WaitQuiet(50, 3000);
    ASSERT_FALSE(terminal.WaitExit(10).Finished) << "ended by the random input";

    // Whatever it was left in (a question, a prompt, the help), answer and quit.
    ExitStatus status;
    for (int attempt = 0; attempt < 8 && !status.Finished; ++attempt) {
        terminal.Send("n");
        terminal.WaitQuiet(50, 500);
        terminal.Send("\x1b");
        status = terminal.WaitExit(attempt < 4 ? 400 : 2500);
    }
    ASSERT_TRUE(status.Finished) << "no longer answers Esc:\n" << terminal.ScreenText();
    EXPECT_FALSE(status.Signalled) << "signal " << status.Signal;
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace e2e
