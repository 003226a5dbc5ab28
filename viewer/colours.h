// The viewer's screen globals, set once at start-up: the working colour
// triple, the screen's row count and the adapter class; and the 19 built-in
// colour schemes.
#pragma once

#include <cstdint>

extern uint8_t NormalAttr;
extern uint8_t HighlightAttr;
extern uint8_t StatusAttr;

// Number of screen rows, which is also the status row's number.
extern uint8_t ScreenRows;

// 1 monochrome, 2 CGA class, 3 EGA/VGA class.
extern uint8_t AdapterClass;

// Sets the working triple to scheme n (0..18; above 18 gives scheme 18).
void ApplyColourScheme(uint8_t n);
