// The print dialog and the print job: the questions on the status row, then
// the whole body or the screen to LPT1 (paged, with headings) or to a file.
#pragma once

#include "viewer/document_block.h"

// Output goes to a named file (true) or to LPT1 (false).
extern bool ToFile;

// Key P when the document offers output.
void PrintDialog(ViewState& view);
