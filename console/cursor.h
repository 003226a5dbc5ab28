// The text cursor's shape, set through the video BIOS: hidden while the
// document is shown, a normal underline while a field is edited and at exit.
#pragma once

#include <stdint.h>

extern uint8_t NormalCursorStart;

// Start-up, after SelectVideoSegment: the normal cursor's first scan line.
void CursorStartUp();

void NormalCursor();
void HiddenCursor();
