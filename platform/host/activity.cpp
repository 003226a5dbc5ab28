// The output-activity counter shared by the output channel and the fronts.
#include "platform/host/host.h"

namespace {
uint32_t OutputActivity;
}

void NoteOutputActivity() {
    ++OutputActivity;
}

uint32_t OutputActivityCount() {
    return OutputActivity;
}
