// Colour triples that hide the text they colour: a foreground equal to its
// background shows nothing, one that differs only in brightness almost
// nothing (and on an 8-colour terminal, which shows a bright foreground as
// bold, the same colour on the same colour).
#pragma once

#include <string>
#include <vector>

#include "tools/block_image.h"

namespace builder {

// One warning for each of the three attributes that hides its text.
std::vector<std::string> ColourWarnings(const Colours& colours);

}  // namespace builder
