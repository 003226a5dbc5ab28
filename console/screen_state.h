// The screen state the viewer sets once at start-up and the console's
// prompts, messages and field editor draw with: the working colour triple,
// the number of screen rows and the adapter class.
#pragma once

#include <stdint.h>

// The adapter classes the screen writer and the start-up tell apart.
enum class ScreenAdapter : uint8_t { Monochrome = 1, CgaClass = 2, EgaVgaClass = 3 };

// The working colour triple, set once at start-up from the block or a scheme.
extern uint8_t NormalAttr;
extern uint8_t HighlightAttr;
extern uint8_t StatusAttr;

// Yellow on blue: the prompts and questions on the status row, and the
// print job's progress text.
constexpr uint8_t PromptAttr = 0x1E;

// Number of screen rows, which is also the status row's number. Set at
// start-up; on a host whose display was resized, set again by the key loop
// between commands, so that a command keeps the size it started with.
extern uint8_t ScreenRows;

// The screen's layout: row 1 the title row, rows 2..ScreenRows - 1 the
// document rows, row ScreenRows the status row.
constexpr uint8_t TitleRow = 1;
constexpr uint8_t FirstDocumentRow = 2;
inline uint8_t LastDocumentRow() {
    return static_cast<uint8_t>(ScreenRows - 1);
}
inline uint16_t DocumentRows() {
    return static_cast<uint16_t>(ScreenRows - 2);
}

extern ScreenAdapter AdapterClass;

// The class of the adapter the screen writer's checks find.
ScreenAdapter DetectAdapterClass();

// Columns 1..79 of the status row: the key help. The viewer owns the status
// row and defines this; the prompts and messages call it to put the row back
// after they have written over it.
void DrawStatusRow();
