// The print dialog and the print job.
#include "print/print_job.h"

bool ToFile;

void PrintDialog(ViewState& view) { (void)view; }
