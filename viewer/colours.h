// The 19 built-in colour schemes over the working colour triple.
#pragma once

#include <stdint.h>

#include "console/screen_state.h"

// Sets the working triple to scheme n (0..18; above 18 gives scheme 18).
void ApplyColourScheme(uint8_t n);
