// Find (key F) and repeat-find (key R): the prompt, the scan, the placing of
// the page and the highlight of the match.
#pragma once

#include <stdint.h>

#include "console/short_string.h"
#include "document/document_block.h"

// The find text as last accepted (at most 28 characters), kept for R and
// offered again by the next F, and its upper-case copy.
extern ShortString FindText;
extern ShortString FindUpper;

// Key F or R, told apart by LastKey.
void FindCommand(ViewState& view);
