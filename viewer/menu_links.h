// Menu links: a link marker's line number followed by a jump, the digit keys
// for the menu entries on the page, and Alt-0..Alt-9.
#pragma once

#include <stdint.h>

#include "document/document_block.h"

// The digit in LastKey: follows the first menu entry with that digit on the
// page or on the line below it.
void FollowMenuDigit(ViewState& view);

// Alt-k: k = 1..9 follow link k of the link table; k = 0 shows the main menu.
void FollowMenuPick(ViewState& view, uint8_t k);
