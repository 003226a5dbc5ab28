// Key reading, yes/no questions and two-second messages on the status row.
#include <string>
#include <vector>

#include "console/keys_prompts.h"
#include "platform/host/pc_model.h"
#include "tests/viewer_fixture.h"
#include "viewer/status_row.h"

namespace {

struct ReadKey {
    uint8_t Code;
    bool Extended;
};

std::vector<ReadKey> KeysRead;
ViewState PromptView;
std::vector<bool> Answers;
std::vector<std::string> StatusRowsAfterAnswers;

void ReadKeysUntilTheScriptEnds() {
    ConsoleStartUp();
    for (;;) {
        uint8_t code = ReadKeyCode();
        KeysRead.push_back({code, ExtendedKey});
    }
}

TEST(ReadKeyCodeTest, OrdinaryAndExtendedKeys) {
    struct {
        const char* Name;
        bool Extended;
        uint8_t Code;
    } const cases[] = {
        {"Enter", false, 13},    {"Esc", false, 27},    {"Backspace", false, 8},
        {"Tab", false, 9},       {"Ctrl-C", false, 3},  {"K", false, 0x4B},
        {"Left", true, 0x4B},    {"F1", true, 0x3B},    {"Alt-0", true, 0x81},
        {"lower a", false, 'a'}, {"Alt-D", true, 0x20}, {"space", false, ' '},
    };
    ScriptReset(AdapterKind::Vga, 25);
    for (const auto& c : cases) {
        if (c.Extended) {
            ScriptExtendedKey(c.Code);
        } else {
            ScriptKey(c.Code);
        }
    }
    KeysRead.clear();
    ScriptRun(ReadKeysUntilTheScriptEnds);
    ASSERT_EQ(KeysRead.size(), sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < KeysRead.size(); ++i) {
        EXPECT_EQ(KeysRead[i].Code, cases[i].Code) << cases[i].Name;
        EXPECT_EQ(KeysRead[i].Extended, cases[i].Extended) << cases[i].Name;
    }
    // Waiting for each key went through the DOS idle call, which moves the
    // scripted clock.
    EXPECT_GT(ScriptClock(), 0u);
}

class PromptTest : public ViewerTest {
  protected:
    void SetUp() override {
        ViewerTest::SetUp();
        TestDocument document;
        document.Text = "pT\rbody\r";  // printing offered: "<P>rint, " at column 9
        LoadDocument(document);
        Answers.clear();
    }
};

void AskUntilTheScriptEnds() {
    PrepareScreenAndDocument(PromptView);
    DrawStatusRow();
    ExtendedKey = true;
    for (;;) {
        Answers.push_back(AskYesNo(PromptView, "Continue with next page"));
        StatusRowsAfterAnswers.push_back(RowText(25));
        EXPECT_TRUE(RowHasAttr(25, 1, 79, 0x70)) << "the status row is back";
        EXPECT_TRUE(ExtendedKey) << "AskYesNo reads characters, not key codes";
    }
}

struct AnswerCase {
    const char* Name;
    std::vector<std::vector<uint8_t>> Keys;  // one entry per key: its bytes
    bool Yes;
};

TEST_F(PromptTest, OnlyYOrNAnswersTheQuestion) {
    const AnswerCase cases[] = {
        {"y", {{'y'}}, true},
        {"N", {{'N'}}, false},
        {"others ignored", {{'x'}, {13}, {27}, {' '}, {'Y'}}, true},
        {"Esc is no answer", {{27}, {'n'}}, false},
        // An extended key's two characters are tested one by one.
        {"Shift-F6 (59h)", {{0, 0x59}}, true},
        {"Alt-2 (79h upper-cased)", {{0, 0x79}}, true},
        {"Alt-F7 (6Eh upper-cased)", {{0, 0x6E}}, false},
        {"Left (4Bh) is none", {{0, 0x4B}, {'y'}}, true},
    };
    for (const AnswerCase& c : cases) {
        Start();
        for (const std::vector<uint8_t>& key : c.Keys) {
            if (key.size() == 2) {
                ScriptExtendedKey(key[1]);
            } else {
                ScriptKey(key[0]);
            }
        }
        Answers.clear();
        StatusRowsAfterAnswers.clear();
        ScriptRun(AskUntilTheScriptEnds);
        ASSERT_EQ(Answers.size(), 1u) << c.Name;
        EXPECT_EQ(Answers[0], c.Yes) << c.Name;
        EXPECT_EQ(PromptView.LastKey, c.Yes ? 'Y' : 'N') << c.Name;
        EXPECT_EQ(StatusRowsAfterAnswers[0].substr(0, 17), "        <P>rint, ") << c.Name;
    }
}

TEST_F(PromptTest, QuestionStandsOnTheStatusRowUntilAnswered) {
    ScriptRun(AskUntilTheScriptEnds);  // no keys: the run ends while it waits
    const std::string question = "Continue with next page ? (Y/N) ";
    EXPECT_EQ(RowText(25, 1, static_cast<uint8_t>(question.size())), question);
    EXPECT_TRUE(RowHasAttr(25, 1, static_cast<uint8_t>(question.size()), 0x1E));
    // The rest of the row keeps the status row.
    EXPECT_TRUE(RowHasAttr(25, static_cast<uint8_t>(question.size() + 1), 79, 0x70));
    EXPECT_EQ(RowText(25, 36, 10), "F1: Help, ");
}

uint32_t ClockBeforeMessage;
uint32_t ClockAfterMessage;
uint8_t KeyAfterMessage;

void ShowMessageThenReadAKey() {
    PrepareScreenAndDocument(PromptView);
    DrawStatusRow();
    PcModelSetLogging(true);
    PcModelClearEvents();
    ClockBeforeMessage = ScriptClock();
    ShowMessage("File not found");
    ClockAfterMessage = ScriptClock();
    KeyAfterMessage = ReadKeyCode();
}

TEST_F(PromptTest, MessageStaysTwoSecondsOverTheStatusRow) {
    // A key typed ahead waits in the buffer through the message.
    ScriptBeginTypeAhead();
    ScriptKey('q');
    ScriptEndTypeAhead();
    ScriptRun(ShowMessageThenReadAKey);
    EXPECT_EQ(ClockAfterMessage - ClockBeforeMessage, 2000u);
    EXPECT_EQ(KeyAfterMessage, 'q');

    // The message and its space are the first 15 stores, in F0h from column 1
    // of the status row; nothing else is stored before the status row is
    // redrawn, so columns 16..80 keep what they showed.
    const std::string shown = "File not found ";
    ASSERT_GE(PcModelEventCount(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const PcEvent& store = PcModelEvent(static_cast<uint32_t>(i));
        ASSERT_EQ(store.Kind, PcEventKind::VideoStore);
        EXPECT_EQ(store.Offset, 24 * 160 + i * 2);
        EXPECT_EQ(store.Value, 0xF000 | static_cast<uint8_t>(shown[i]));
    }
    for (uint32_t i = static_cast<uint32_t>(shown.size()); i < PcModelEventCount(); ++i) {
        const PcEvent& store = PcModelEvent(i);
        if (store.Kind == PcEventKind::VideoStore) {
            EXPECT_EQ(store.Value >> 8, 0x70) << "only the status row's own redraw follows";
        }
    }
    EXPECT_EQ(RowText(25, 9, 9), "<P>rint, ");
    EXPECT_TRUE(RowHasAttr(25, 1, 79, 0x70));
}

}  // namespace
