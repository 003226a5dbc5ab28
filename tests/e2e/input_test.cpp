// Input robustness: a few seconds of random bytes and broken escape sequences
// never crash or hang the reader, and it still answers Esc afterwards; keys
// written far faster than the reader takes them (a paste, a key held down)
// all arrive, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
                if (!Excluded(byte)) {
                    chunk += static_cast<char>(byte);
                }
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

    // Whatever it was left in (a question, a prompt, the help), answer and
    // quit. Every key is kept, so the reader may still be working through
    // the random ones (they find, print and follow links, and each "NOT
    // FOUND" or "PRINTER NOT READY" stands 2 s): it gets the time for them.
    ExitStatus status;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (!status.Finished && std::chrono::steady_clock::now() < deadline) {
        terminal.Send("n");
        terminal.WaitQuiet(50, 500);
        terminal.Send("\x1b");
        status = terminal.WaitExit(2500);
    }
    ASSERT_TRUE(status.Finished) << "no longer answers Esc:\n" << terminal.ScreenText();
    EXPECT_FALSE(status.Signalled) << "signal " << status.Signal;
    EXPECT_EQ(status.Code, 0);
    ExpectTerminalRestored(terminal);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A paste of 10,000 characters into the find prompt: "Line 05", then pairs
// of a letter and a Backspace, then "7". A letter lost would take the 5 with
// its Backspace (a find for "Line 07"), a Backspace lost would leave an x.
TEST(Input, APasteIntoTheFindPromptArrivesWhole) {
    PtyTerminal terminal;
    ASSERT_TRUE(StartFixture(terminal));
    std::string paste = "Line 05";
    while (paste.size() + 1 < 10000) {
        paste += "x\x7f";
    }
    paste += "7";
    ASSERT_EQ(paste.size(), 10000u);
    terminal.Send("f");
    ASSERT_TRUE(terminal.WaitForText("Find:"));
    // The match stands in the middle of the page: line 57 on row 12.
    EXPECT_TRUE(KeyAndWaitForLine(terminal, paste + "\r", 57 + 12)) << terminal.ScreenText();
    EXPECT_EQ(terminal.TextAt(1, 12, 8), LineLabel(57)) << terminal.ScreenText();
}

// 2,000 Down keys in one write move the page 2,000 lines, and Esc after them
// still quits.
TEST(Input, TwoThousandKeysInOneWriteAreAllActedOn) {
    char dirTemplate[] = "/tmp/docreader-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::string source = dir + "/long.txt";
    std::string reader = dir + "/reader";
    FILE* file = std::fopen(source.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("f Long fixture\n", file);
    for (int line = 1; line <= 2100; ++line) {
        std::fputs(".\n", file);
    }
    std::fclose(file);
    std::string build = std::string("'") + DOCREADER_BUILDER + "' --reader '" + DOCREADER_BARE +
                        "' '" + source + "' '" + reader + "' >&2";
    ASSERT_EQ(std::system(build.c_str()), 0);

    PtyTerminal terminal;
    ReaderLaunch launch;
    launch.Program = reader;
    ASSERT_TRUE(StartReader(terminal, launch));
    ASSERT_EQ(StatusLineNumber(terminal), 23);
    std::string keys;
    for (int i = 0; i < 2000; ++i) {
        keys += KeyBytes(terminal, launch.Term, Key::Down);
    }
    EXPECT_TRUE(KeyAndWaitForLine(terminal, keys, 2023)) << StatusLineNumber(terminal);
    terminal.WaitQuiet(50, 3000);
    EXPECT_EQ(StatusLineNumber(terminal), 2023);
    terminal.Send("\x1b");
    ExitStatus status = terminal.WaitExit(3000);
    EXPECT_TRUE(status.Finished);
    EXPECT_EQ(status.Code, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace e2e
