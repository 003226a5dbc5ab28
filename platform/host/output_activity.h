// The output-activity counter (output_activity.cpp): the output device counts
// what the program sends outside the screen, the fronts read it.
#pragma once

#include <cstdint>

// Counts output the program sends outside the screen (printer and file
// bytes). A front that backs off while the program polls for keys with
// nothing else happening reads it to tell a busy job from an idle wait.
void NoteOutputActivity();
uint32_t OutputActivityCount();
