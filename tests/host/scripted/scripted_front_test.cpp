// The scripted front: when scripted keys become available, how a run ends,
// the virtual clock, the command line and what a reset clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host/front.h"
#include "platform/host/host_process.h"
#include "platform/host/scripted/scripted_front.h"
#include "platform/process.h"

namespace {

// Checks the scripted front by queueing keys and then either calling the console functions
// directly or handing an entry function to ScriptRun and looking at how the run ended. The script,
// clock, screen and parameters are global state, so the fixture resets them before each test.
// Entry functions take no arguments and return nothing, so they report through the file-level
// counters KeysRead and Polls. The reset does not touch those counters: a test that checks
// KeysRead must zero it before its first run.
class ScriptedFront : public ::testing::Test {
  protected:
    void SetUp() override { ScriptReset(AdapterKind::Vga, 25); }
};

TEST_F(ScriptedFront, EachKeyWaitsUntilTheProgramFoundNoneWaiting) {
    ScriptKey('a');
    ScriptKey('b');
    EXPECT_FALSE(KeyAvailable());  // the program looks: 'a' is pressed now
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 'a');
    EXPECT_FALSE(KeyAvailable());
    // The failed look above has already released 'b', yet it still counts as left: a key leaves
    // the count when it is read, not when it is released.
    EXPECT_EQ(ScriptKeysLeft(), 1u);
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 'b');
    EXPECT_EQ(ScriptKeysLeft(), 0u);
    EXPECT_FALSE(KeyAvailable());
}

TEST_F(ScriptedFront, IdleOrAReadWithNothingWaitingReleasesTheNextKey) {
    ScriptKey('a');
    ScriptKey('b');
    DosIdle();
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 'a');
    EXPECT_EQ(ReadCharacter(), 'b');  // read directly, as a yes/no question does
}

TEST_F(ScriptedFront, ExtendedKeyComesAsZeroAndItsScanCodeTogether) {
    ScriptExtendedKey(0x51);
    ScriptKey('q');
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 0);
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 0x51);
    EXPECT_EQ(ScriptKeysLeft(), 1u);
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 'q');
}

TEST_F(ScriptedFront, TypedAheadKeysAreReleasedAsOneBurst) {
    ScriptKey('x');
    ScriptBeginTypeAhead();
    ScriptText("12");
    ScriptExtendedKey(0x3B);
    ScriptEndTypeAhead();
    ScriptKey('y');
    // An extended key counts once although it is read as two bytes: 'x', '1', '2', the extended
    // key and 'y' make 5.
    EXPECT_EQ(ScriptKeysLeft(), 5u);
    EXPECT_EQ(ReadCharacter(), 'x');
    // This look finds nothing and so releases the whole burst. Without it the loop below would
    // stop at its first test with no bytes collected.
    EXPECT_FALSE(KeyAvailable());
    std::vector<uint8_t> burst;
    while (KeyAvailable()) {
        burst.push_back(ReadCharacter());
    }
    EXPECT_EQ(burst, (std::vector<uint8_t>{'1', '2', 0, 0x3B}));
    EXPECT_EQ(ScriptKeysLeft(), 1u);
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(ReadCharacter(), 'y');
}

TEST_F(ScriptedFront, KeysPressedDuringADelayWaitForTheNextRead) {
    ScriptKey('a');
    ScriptKey('b');
    EXPECT_FALSE(KeyAvailable());
    Delay(2000);
    EXPECT_EQ(ReadCharacter(), 'a');
    // Reading a key that is already waiting adds no time, so the clock shows the delay alone.
    EXPECT_EQ(ScriptClock(), 2000u);
}

void ReadForever() {
    for (;;) {
        ReadCharacter();
    }
}

uint32_t KeysRead;
void CountKeysUntilEsc() {
    for (;;) {
        while (!KeyAvailable()) {
            DosIdle();
        }
        // Esc leaves through ExitProgram before the increment, so KeysRead counts only the keys
        // ahead of it: "ab" then 27 gives 2.
        if (ReadCharacter() == 27) {
            ExitProgram(3);
        }
        ++KeysRead;
    }
}

// A print job: polls for Esc between many characters and finishes.
uint32_t Polls;
void PollWhilePrinting() {
    // With an empty script all 50000 looks fail, and the run must still return normally. Any limit
    // on fruitless polling that ends PollForever therefore has to lie above this count.
    for (Polls = 0; Polls < 50000; ++Polls) {
        if (KeyAvailable()) {
            ReadCharacter();
        }
    }
}

void PollForever() {
    for (;;) {
        KeyAvailable();
    }
}

void ReturnAtOnce() {}

TEST_F(ScriptedFront, RunEndsWithTheExitCode) {
    KeysRead = 0;
    ScriptText("ab");
    ScriptKey(27);
    ScriptKey('z');
    ScriptOutcome outcome = ScriptRun(CountKeysUntilEsc);
    EXPECT_EQ(outcome.End, ScriptEnd::Exited);
    EXPECT_EQ(outcome.ExitCode, 3);
    EXPECT_EQ(KeysRead, 2u);
    EXPECT_EQ(ScriptKeysLeft(), 1u);
}

TEST_F(ScriptedFront, RunEndsWhenAReadFindsTheScriptUsedUp) {
    ScriptText("abc");
    ScriptOutcome outcome = ScriptRun(ReadForever);
    EXPECT_EQ(outcome.End, ScriptEnd::KeysUsedUp);
    EXPECT_EQ(ScriptKeysLeft(), 0u);
}

TEST_F(ScriptedFront, KeyWaitWithTheScriptUsedUpEndsTheRun) {
    KeysRead = 0;
    ScriptKey('a');
    EXPECT_EQ(ScriptRun(CountKeysUntilEsc).End, ScriptEnd::KeysUsedUp);
    EXPECT_EQ(KeysRead, 1u);
    // Relies on the run above having emptied the script, as nothing is queued or reset in between.
    EXPECT_EQ(ScriptRun(PollForever).End, ScriptEnd::KeysUsedUp);
}

TEST_F(ScriptedFront, PollingBetweenCharactersDoesNotEndTheRun) {
    ScriptOutcome outcome = ScriptRun(PollWhilePrinting);
    EXPECT_EQ(outcome.End, ScriptEnd::Returned);
    EXPECT_EQ(Polls, 50000u);
}

TEST_F(ScriptedFront, EntryThatReturnsIsReported) {
    EXPECT_EQ(ScriptRun(ReturnAtOnce).End, ScriptEnd::Returned);
}

void ExitFromInside() {
    // The inner run takes the Esc and ends with code 3, and control comes back here. Had that exit
    // ended the outer run too, the test would see 3 instead of 9.
    ScriptRun(CountKeysUntilEsc);
    ExitProgram(9);
}

TEST_F(ScriptedFront, NestedRunEndsOnlyItself) {
    KeysRead = 0;
    ScriptKey(27);
    ScriptOutcome outcome = ScriptRun(ExitFromInside);
    EXPECT_EQ(outcome.End, ScriptEnd::Exited);
    EXPECT_EQ(outcome.ExitCode, 9);
}

TEST_F(ScriptedFront, ClockMovesWithDelaysAndWaitsOnly) {
    EXPECT_EQ(ScriptClock(), 0u);
    Delay(2000);
    EXPECT_EQ(ScriptClock(), 2000u);
    EXPECT_EQ(FrontMilliseconds(), 2000u);
    DosIdle();
    EXPECT_EQ(ScriptClock(), 2001u);
    WriteText("text", 4);
    KeyAvailable();
    EXPECT_EQ(ScriptClock(), 2001u);
}

TEST_F(ScriptedFront, CommandLineParameters) {
    EXPECT_EQ(ParamCount(), 0);
    const std::string longParam(300, 'p');
    const char* params[] = {"7", "", longParam.c_str()};
    ScriptSetParams(3, params);
    char buffer[256];
    EXPECT_EQ(ParamCount(), 3);
    ASSERT_EQ(ParamStr(1, buffer), 1);
    EXPECT_EQ(buffer[0], '7');
    EXPECT_EQ(ParamStr(2, buffer), 0);
    // The length comes back in one byte, so the 300 characters are cut to 255. The tests build
    // strings from that length and don't count on a terminator in the buffer.
    ASSERT_EQ(ParamStr(3, buffer), 255);
    EXPECT_EQ(std::string(buffer, 255), std::string(255, 'p'));
    EXPECT_EQ(ParamStr(4, buffer), 0);
    uint8_t nameLength = ParamStr(0, buffer);
    EXPECT_EQ(std::string(buffer, nameLength), "docreader");

    // A program started with no argv at all still has its name and no
    // parameters; a null entry is an empty one.
    SetCommandLine(0, nullptr);
    EXPECT_EQ(ParamCount(), 0);
    nameLength = ParamStr(0, buffer);
    EXPECT_EQ(std::string(buffer, nameLength), "docreader");
    EXPECT_EQ(ParamStr(1, buffer), 0);
    const char* withNull[] = {"reader", nullptr, "5"};
    // Unlike ScriptSetParams, the count here includes the program name, so 3 entries give 2
    // parameters.
    SetCommandLine(3, withNull);
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1, buffer), 0);
    ASSERT_EQ(ParamStr(2, buffer), 1);
    EXPECT_EQ(buffer[0], '5');
}

TEST_F(ScriptedFront, ResetStartsAfresh) {
    const char* params[] = {"5"};
    ScriptSetParams(1, params);
    ScriptText("abc");
    Delay(10);
    WriteText("\a\a", 2);
    ScriptRequestBreak();
    PcModelSetCell(1, 1, 0x1E41);

    // Adapter and row count differ from those in SetUp, so the checks below can't pass on values
    // left from the fixture.
    ScriptReset(AdapterKind::Monochrome, 43);
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ScriptKeysLeft(), 0u);
    EXPECT_EQ(ScriptClock(), 0u);
    EXPECT_EQ(ScriptBellCount(), 0u);
    EXPECT_EQ(ScriptConsoleTextLength(), 0u);
    EXPECT_FALSE(FrontBreakRequested());
    EXPECT_EQ(PcModelAdapter(), AdapterKind::Monochrome);
    EXPECT_EQ(PcModelRows(), 43);
    EXPECT_EQ(PcModelVideoMode(), 7);
    // Cell (1, 1) held 0x1E41, attribute 0x1E in the high byte and 'A' in the low one; the reset
    // must replace both halves.
    EXPECT_EQ(ScreenChar(1, 1), ' ');
    EXPECT_EQ(ScreenAttr(1, 1), 0x07);
    EXPECT_EQ(WindowBottomRow(), 43);
}

TEST_F(ScriptedFront, ScreenTextRunsOnPastTheRowsEnd) {
    PcModelSetCell(80, 3, MakeWord(0x07, 'x'));
    PcModelSetCell(1, 4, MakeWord(0x70, 'y'));
    char text[4];
    // Three cells from column 79 are columns 79 and 80 of row 3, then column 1 of row 4. The first
    // is still blank from the reset, and the fourth byte of the array holds the terminator.
    ScreenText(79, 3, 3, text);
    EXPECT_STREQ(text, " xy");
    EXPECT_EQ(ScreenAttr(1, 4), 0x70);
}

}  // namespace
