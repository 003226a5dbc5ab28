// The print dialog and the print job: the questions on the status row, then
// the whole body or the screen to LPT1 (paged, with headings) or to a file.
#pragma once

#include "document/document_block.h"

// Output goes to a named file (true) or to LPT1 (false). Set by the dialog;
// read by the job and by the character translation (printer codes or not).
extern bool ToFile;

// Key P when the document offers output. The caller redraws the status row
// afterwards: it may still show the last prompt or message.
void PrintDialog(ViewState& view);

// The BIOS status of LPT1 AND B8h is 90h: not busy, selected, paper, no
// I/O error.
bool PrinterReady();
