// The output-activity counter: the output device counts, the fronts read.
#include "platform/host/output_activity.h"

namespace {
uint32_t OutputActivity;
}

void NoteOutputActivity() {
    ++OutputActivity;
}

uint32_t OutputActivityCount() {
    return OutputActivity;
}
