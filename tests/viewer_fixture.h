// A small fixture for tests that run the reader, or parts of it, on the
// scripted front: a test document loaded into TheDocumentBlock, a fresh PC of
// a chosen adapter and size, and plain access to the screen. Header-only, so
// that every test file can take it as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/cursor.h"
#include "console/screen_writer.h"
#include "document/document_block.h"
#include "platform/console.h"
#include "platform/host/scripted/scripted_front.h"
#include "platform/key_codes.h"
#include "viewer/colours.h"

// What a test puts into the block besides the text. The flags are the stored
// ones: a header line replaces them at start-up.
struct TestDocument {
    std::string Text;
    uint8_t PrintAllowed = 0;
    uint8_t FileAllowed = 0;
    uint8_t StoredNormalAttr = 0x0F;
    uint8_t StoredHighlightAttr = 0x0E;
    uint8_t StoredStatusAttr = 0x70;
};

// The block as the program was delivered, copied before main runs: the block
// is constant-initialised, so it holds its delivered bytes by then.
inline const DocumentBlock DeliveredBlockCopy = TheDocumentBlock;

inline const DocumentBlock& DeliveredBlock() {
    return DeliveredBlockCopy;
}
inline void RestoreDeliveredBlock() {
    TheDocumentBlock = DeliveredBlockCopy;
}

// Sets StoredLength alone, for damaged blocks.
inline void SetStoredLength(uint16_t stored) {
    TheDocumentBlock.StoredLength[0] = static_cast<uint8_t>(stored & 0xFF);
    TheDocumentBlock.StoredLength[1] = static_cast<uint8_t>(stored >> 8);
}

// The delivered block with this text (StoredLength = its length + 1, spaces
// after it, the text cut at the buffer's end), flags and colours.
inline void LoadDocument(const TestDocument& document) {
    RestoreDeliveredBlock();
    DocumentBlock& block = TheDocumentBlock;
    for (size_t i = 0; i < TextCapacity; ++i) {
        block.TextBuffer[i] =
            i < document.Text.size() ? static_cast<uint8_t>(document.Text[i]) : uint8_t{' '};
    }
    size_t length = document.Text.size() < TextCapacity ? document.Text.size() : TextCapacity;
    SetStoredLength(static_cast<uint16_t>(length + 1));
    block.PrintAllowed = document.PrintAllowed;
    block.FileAllowed = document.FileAllowed;
    block.StoredNormalAttr = document.StoredNormalAttr;
    block.StoredHighlightAttr = document.StoredHighlightAttr;
    block.StoredStatusAttr = document.StoredStatusAttr;
}

inline void LoadDocument(const std::string& text) {
    TestDocument document;
    document.Text = text;
    LoadDocument(document);
}

// "<prefix>1\r<prefix>2\r...<prefix>count\r".
inline std::string NumberedLines(int count, const char* prefix = "Line ") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += prefix + std::to_string(i) + "\r";
    }
    return text;
}

// The screen, 1-based; a text runs on past column 80 onto the next row.
inline std::string RowText(uint8_t row, uint8_t column = 1, uint8_t length = 80) {
    std::vector<char> out(length + 1u);
    ScreenText(column, row, length, out.data());
    return std::string(out.data(), length);
}

inline uint8_t AttrAt(uint8_t column, uint8_t row) {
    return ScreenAttr(column, row);
}

// True when columns first..last of the row all have the attribute.
inline bool RowHasAttr(uint8_t row, uint8_t first, uint8_t last, uint8_t attribute) {
    for (unsigned column = first; column <= last; ++column) {
        if (ScreenAttr(static_cast<uint8_t>(column), row) != attribute) {
            return false;
        }
    }
    return true;
}

// The start-up of the program up to the first page, without the key loop:
// the console, the screen writer and the cursor, then the screen size, the
// adapter class and the stored colours as the viewer sets them, and
// PrepareDocument. For tests of single operations; no key is read.
inline void PrepareScreenAndDocument(ViewState& view) {
    ConsoleStartUp();
    SelectVideoSegment();
    CursorStartUp();
    view = ViewState{};
    view.Text = TheDocumentBlock.TextBuffer;
    view.SavedAttr = TextAttr;
    ScreenRows = WindowBottomRow();
    AdapterClass = DetectAdapterClass();
    NormalAttr = TheDocumentBlock.StoredNormalAttr;
    HighlightAttr = TheDocumentBlock.StoredHighlightAttr;
    StatusAttr = TheDocumentBlock.StoredStatusAttr;
    PrepareDocument(view);
}

class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RestoreDeliveredBlock();
        Start();
    }
    void TearDown() override { RestoreDeliveredBlock(); }

    // A fresh PC with no parameters; the document stays as loaded.
    void Start(AdapterKind adapter = AdapterKind::Vga, uint8_t rows = 25,
               uint8_t videoMode = 0xFF) {
        ScriptReset(adapter, rows, videoMode);
    }
    void Params(std::initializer_list<const char*> params) {
        std::vector<const char*> list(params);
        ScriptSetParams(static_cast<int>(list.size()), list.data());
    }
    // Runs the whole program (RunProgram) with the keys scripted so far.
    ScriptOutcome Run() { return ScriptRun(); }
};
