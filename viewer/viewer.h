// The viewer: start-up, the key loop with its dispatch tables and navigation
// commands, and the shut-down.
#pragma once

#include "document/document_block.h"

// Owns the ViewState for the whole run. The key loop ends only through the
// Esc command (ShutDown), so in practice it does not return.
void RunViewer();

// The Esc command: blinking on, the screen cleared in the attribute found at
// start, the cursor home and visible, exit code 0.
[[noreturn]] void ShutDown(ViewState& view);
