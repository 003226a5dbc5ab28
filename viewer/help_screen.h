// The help screen: a box of the viewer's keys over the page, until any key.
#pragma once

#include "document/document_block.h"

void ShowHelp(ViewState& view);
