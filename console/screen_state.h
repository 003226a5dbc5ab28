// The screen state the viewer sets once at start-up and the console's
// prompts, messages and field editor draw with: the working colour triple,
// the number of screen rows and the adapter class.
#pragma once

#include <stdint.h>

// The adapter classes the screen writer and the start-up tell apart.
enum class ScreenAdapter : uint8_t { Monochrome = 1, CgaClass = 2, EgaVgaClass = 3 };

extern uint8_t NormalAttr;
extern uint8_t HighlightAttr;
extern uint8_t StatusAttr;

// Number of screen rows, which is also the status row's number.
extern uint8_t ScreenRows;

extern ScreenAdapter AdapterClass;

// The class of the adapter the screen writer's checks find.
ScreenAdapter DetectAdapterClass();

// Columns 1..79 of the status row: the key help. The viewer owns the status
// row and defines this; the prompts and messages call it to put the row back
// after they have written over it.
void DrawStatusRow();
