// Key reading with the DOS idle call, and the status row as message row.
#include "console/keys_prompts.h"

#include "console/screen_state.h"
#include "console/screen_writer.h"
#include "platform/bios.h"
#include "platform/console.h"

bool ExtendedKey = false;

uint8_t ReadKeyCode() {
    while (!KeyAvailable()) {
        DosIdle();
    }
    uint8_t c = ReadCharacter();
    if (c == 0) {
        c = ReadCharacter();
        ExtendedKey = true;
    } else {
        ExtendedKey = false;
    }
    return c;
}

void ShowMessage(const ShortString& text) {
    ShortString shown = text;
    AppendChar(shown, ' ');
    WriteAt(1, ScreenRows, MakeAttr(0, 15), shown);
    // Keys pressed meanwhile stay in the keyboard buffer for the next read.
    Delay(2000);
    DrawStatusRow();
}

void ShowMessage(const char* text) {
    ShowMessage(MakeShortString(text));
}

namespace {

// The question, then keys until Y or N. With `typedOnly` an extended key (0
// and its scan code) is read whole and answers nothing.
bool AskQuestion(ViewState& view, const char* question, bool typedOnly) {
    ShortString shown = MakeShortString(question);
    AppendText(shown, " ? (Y/N) ");
    WriteAt(1, ScreenRows, PromptAttr, shown);
    // The raw character stream, with no idle call here.
    for (;;) {
        uint8_t c = ReadCharacter();
        if (typedOnly && c == 0) {
            ReadCharacter();
            continue;
        }
        view.LastKey = UpperCase(c);
        if (view.LastKey == 'N' || view.LastKey == 'Y') {
            break;
        }
    }
    bool yes = view.LastKey == 'Y';
    DrawStatusRow();
    return yes;
}

}  // namespace

// An extended key's scan code is tested like a typed character.
bool AskYesNo(ViewState& view, const char* question) {
    return AskQuestion(view, question, false);
}

bool AskTypedYesNo(ViewState& view, const char* question) {
    return AskQuestion(view, question, true);
}
