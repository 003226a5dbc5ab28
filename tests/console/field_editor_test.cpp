// The field editor on the scripted front: the file-name and page-length
// fields, the first-key rule, insert and overwrite at a full field, the
// cursor's limits, Ins carried over, Esc, attributes and the cursor.
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cursor.h"
#include "console/screen_state.h"
#include "console/screen_writer.h"
#include "platform/console.h"
#include "platform/host/scripted/scripted_front.h"

namespace {

// Keys as a string: plain bytes are typed characters, "\x01" and a byte is
// the extended key with that scan code.
#define LEFT "\x01K"
// These are macros so that they join with neighbouring literals, as in HOME "9" ENTER. A scan code
// whose letter is a hex digit would need a split literal: "\x01D" is the single byte 1Dh.
#define RIGHT "\x01M"
#define HOME "\x01G"
#define END "\x01O"
#define INS "\x01R"
#define DEL "\x01S"
#define ENTER "\r"
#define ESC "\x1b"
#define BACKSPACE "\b"

constexpr uint8_t FieldRow = 25;
// Differs from the field's 1Fh and the surrounding 07h, so a check can tell which attribute is in
// force.
constexpr uint8_t TestNormalAttr = 0x2A;

// Byte 01h takes the byte after it as a scan code, so a string must not end in 01h, and 01h itself
// cannot be typed. The casts keep bytes such as C8h from turning negative.
void ScriptKeys(const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\x01') {
            ScriptExtendedKey(static_cast<uint8_t>(keys[++i]));
        } else {
            ScriptKey(static_cast<uint8_t>(keys[i]));
        }
    }
}

struct Field {
    uint8_t Column;
    uint8_t MaxLength;
    const char* Default;
};

// What the entry below edits and what came back; up to two edits in a row.
Field Fields[2];
// EditFields is passed to ScriptRun without arguments, so the edits and their results travel
// through these globals. The arrays hold two entries, and RunEdits does not check for more.
int EditCount;
int EditsDone;
ShortString ReturnedTexts[2];
uint16_t Results[2];

void EditFields() {
    ConsoleStartUp();
    SelectVideoSegment();
    CursorStartUp();
    NormalAttr = TestNormalAttr;
    // EditsDone moves on after an edit has returned. If the keys run out inside the editor, it
    // still names the unfinished edit, whose result slots hold nothing new.
    for (EditsDone = 0; EditsDone < EditCount;) {
        const Field& field = Fields[EditsDone];
        ReturnedTexts[EditsDone] = FieldEditor(
            field.Column, FieldRow, MakeShortString(field.Default), field.MaxLength, EditorResult);
        // Copied at once, because the next edit reuses EditorResult.
        Results[EditsDone] = EditorResult;
        ++EditsDone;
    }
}

ScriptOutcome RunEdits(std::initializer_list<Field> toEdit, const std::string& keys) {
    ScriptReset(AdapterKind::Vga, FieldRow);
    // InsertMode outlives an edit, so without this a test that pressed Ins would change the ones
    // after it. It is set once per run, not per edit, which lets a run show the mode carrying
    // over.
    InsertMode = true;
    EditCount = 0;
    for (const Field& field : toEdit) {
        Fields[EditCount++] = field;
    }
    ScriptKeys(keys);
    return ScriptRun(EditFields);
}

std::string Returned(int edit) {
    // The length is stored beside the characters, so the text is built from the count and not up
    // to a terminator.
    return std::string(ReturnedTexts[edit].Chars, ReturnedTexts[edit].Length);
}

std::string RowText(uint8_t column, uint8_t length) {
    // Room for a full row of 80 columns and the terminator.
    char out[81];
    ScreenText(column, FieldRow, length, out);
    return out;
}

const Field FileName{15, 28, "OUTFILE"};
const Field PageLength{24, 5, "66"};

struct EditCase {
    const char* Name;
    Field Edited;
    const char* Keys;
    const char* Expected;
    // 1 when Enter ended the edit, 0 when Esc did.
    uint16_t Result;
};

// A printable first key replaces the default; any other first key, even a refused one such as ~,
// ends that rule and leaves the text. In insert mode a full field drops keys: "abc" with the
// cursor on b takes X and Y to become "aXYbc", and Z is lost. In overwrite mode the cursor stays
// on the last cell: "12345" becomes "12349" and then "12348".
const EditCase EditCases[] = {
    {"EnterFirstKeepsTheDefault", FileName, ENTER, "OUTFILE", 1},
    {"PrintableFirstKeyReplaces", FileName, "a" ENTER, "a", 1},
    {"EndFirstThenALetterAppends", FileName, END "X" ENTER, "OUTFILEX", 1},
    {"DigitFirstInThePageLength", PageLength, "7" ENTER, "7", 1},
    {"LeftFirstThenInsertInside", PageLength, LEFT "9" ENTER, "696", 1},
    {"BackspaceFirstDeletesTheLast", PageLength, BACKSPACE ENTER, "6", 1},
    {"DelAfterTheLastRemovesNothing", PageLength, DEL ENTER, "66", 1},
    {"HomeDelRemovesTheFirst", FileName, HOME DEL ENTER, "UTFILE", 1},
    {"TabFirstKeepsTheDefault", FileName,
     "\t"
     "X" ENTER,
     "OUTFILEX", 1},
    {"TildeFirstIsRefusedButEndsTheRule", FileName, "~X" ENTER, "OUTFILEX", 1},
    {"HighCharFirstIsRefusedButEndsTheRule", FileName,
     "\xC8"
     "X" ENTER,
     "OUTFILEX", 1},
    {"DelCharIsRefused", FileName, "ab\x7F" ENTER, "ab", 1},
    {"EscFirstGivesTheDefault", FileName, ESC, "OUTFILE", 0},
    {"EscAfterClearingGivesTheDefault", FileName, "abc" BACKSPACE ESC, "OUTFILE", 0},
    {"PrintableFirstKeyClearsAFullField", {24, 5, "12345"}, "9" ENTER, "9", 1},
    {"InsertAtAFullFieldDropsTheKey", {24, 5, "12345"}, HOME "9" ENTER, "12345", 1},
    {"InsertInTheMiddleShiftsRight", {24, 5, "abc"}, HOME RIGHT "XYZ" ENTER, "aXYbc", 1},
    {"OverwriteOnTheLastCellKeepsReplacing", {24, 5, "12345"}, INS "98" ENTER, "12348", 1},
    {"OverwriteInTheMiddle", {24, 5, "abc"}, INS HOME "XY" ENTER, "XYc", 1},
    {"OverwriteAfterTheLastGrows", {24, 5, "ab"}, INS END "XYZW" ENTER, "abXYW", 1},
    {"RightStopsAfterTheLastCharacter",
     {24, 5, "ab"},
     HOME RIGHT RIGHT RIGHT RIGHT "X" ENTER,
     "abX",
     1},
    {"RightStopsOnTheLastCell",
     {24, 5, "12345"},
     INS HOME RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT "X" ENTER,
     "1234X",
     1},
    {"LeftAndBackspaceStopOnTheFirstCell", {24, 5, "ab"}, HOME LEFT BACKSPACE "X" ENTER, "Xab", 1},
    {"EndOnAFullFieldStandsOnTheLastCell", {24, 5, "12345"}, HOME END INS "X" ENTER, "1234X", 1},
};

class FieldEditorCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(FieldEditorCases, ReturnsTheEditedText) {
    const EditCase& edit = GetParam();
    ScriptOutcome outcome = RunEdits({edit.Edited}, edit.Keys);
    ASSERT_EQ(outcome.End, ScriptEnd::Returned);
    EXPECT_EQ(Returned(0), edit.Expected);
    EXPECT_EQ(Results[0], edit.Result);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldEditorCases, ::testing::ValuesIn(EditCases),
                         [](const ::testing::TestParamInfo<EditCase>& param) {
                             // The test framework accepts letters and digits in these names and
                             // needs them unique within the suite.
                             return std::string(param.param.Name);
                         });

// The field while the editor waits for a key: its cells, the cursor's column.
struct WaitingCase {
    const char* Name;
    Field Edited;
    const char* Keys;
    // Padded with spaces to MaxLength, since the whole width of the field is read back.
    const char* FieldCells;
    // Counted from 1. OUTFILE has seven letters from column 15, so the cursor waits at 22. A full
    // five-cell field from 24 would give 29, outside the field, so it stays on 28.
    uint8_t CursorColumn;
};

const WaitingCase WaitingCases[] = {
    {"FileNameAtStart", FileName, "", "OUTFILE                     ", 22},
    {"FileNameAfterALetter", FileName, "a", "a                           ", 16},
    {"PageLengthAtStart", PageLength, "", "66   ", 26},
    {"FullFieldStartsOnTheLastCell", {24, 5, "12345"}, "", "12345", 28},
    {"HomeGoesToTheFirstCell", FileName, HOME, "OUTFILE                     ", 15},
    {"BackspaceMovesLeft", PageLength, BACKSPACE, "6    ", 25},
    {"LeftThenRightComesBack", PageLength, LEFT LEFT RIGHT, "66   ", 25},
    {"EndOnAFullFieldStandsOnTheLastCell", {24, 5, "12345"}, HOME END, "12345", 28},
};

class FieldEditorWaiting : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(FieldEditorWaiting, ShowsTheFieldAndTheCursor) {
    const WaitingCase& wait = GetParam();
    // The keys hold neither Enter nor Esc, so the run ends when the editor asks for one more. The
    // screen is then as the user would see it in mid-edit.
    ASSERT_EQ(RunEdits({wait.Edited}, wait.Keys).End, ScriptEnd::KeysUsedUp);
    const uint8_t column = wait.Edited.Column;
    const uint8_t length = wait.Edited.MaxLength;
    EXPECT_EQ(RowText(column, length), wait.FieldCells);
    for (uint8_t c = column; c < column + length; ++c) {
        EXPECT_EQ(ScreenAttr(c, FieldRow), 0x1F) << "column " << int(c);
    }
    // The cells on either side of the field are not the editor's.
    EXPECT_EQ(ScreenAttr(column - 1, FieldRow), 0x07);
    EXPECT_EQ(ScreenAttr(column + length, FieldRow), 0x07);
    EXPECT_EQ(PcModelCursorColumn0() + 1, wait.CursorColumn);
    EXPECT_EQ(PcModelCursorRow0() + 1, FieldRow);
    EXPECT_TRUE(PcModelCursorVisible());
    // The field's attribute is still in force because the editor has not returned; on return it
    // goes back to NormalAttr.
    EXPECT_EQ(TextAttr, 0x1F);
}

INSTANTIATE_TEST_SUITE_P(Screen, FieldEditorWaiting, ::testing::ValuesIn(WaitingCases),
                         [](const ::testing::TestParamInfo<WaitingCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST(FieldEditor, LeavesTheCursorHiddenAndTextAttrNormal) {
    for (const char* end : {ENTER, ESC}) {
        ASSERT_EQ(RunEdits({FileName}, std::string("x") + end).End, ScriptEnd::Returned);
        EXPECT_FALSE(PcModelCursorVisible());
        EXPECT_EQ(TextAttr, TestNormalAttr);
    }
}

// Esc returns the default but does not redraw it, so a caller that keeps the field on screen has
// to write the text itself.
TEST(FieldEditor, EscLeavesTheAbandonedTextOnScreen) {
    ASSERT_EQ(RunEdits({FileName}, "xyz" ESC).End, ScriptEnd::Returned);
    EXPECT_EQ(Returned(0), "OUTFILE");
    EXPECT_EQ(RowText(15, 28), "xyz                         ");
}

TEST(FieldEditor, InsCarriesOverToTheNextEdit) {
    const Field letters{24, 5, "abc"};
    // The first edit turns insert off and returns. In the second, Home ends the first-key rule, as
    // X alone would replace the whole text, and X then overwrites a: "Xbc". With insert on it
    // would be "Xabc".
    ASSERT_EQ(RunEdits({letters, letters}, INS ENTER HOME "X" ENTER).End, ScriptEnd::Returned);
    EXPECT_EQ(Returned(1), "Xbc");
    EXPECT_FALSE(InsertMode);

    // A second Ins brings insert back.
    ASSERT_EQ(RunEdits({letters, letters}, INS ENTER INS HOME "X" ENTER).End, ScriptEnd::Returned);
    EXPECT_EQ(Returned(1), "Xabc");
    EXPECT_TRUE(InsertMode);
}

}  // namespace
