// The output-activity counter shared by the output channel and the fronts.
#include "platform/host/host.h"

namespace {
uint32_t outputActivity;
}

void NoteOutputActivity() {
    ++outputActivity;
}

uint32_t OutputActivityCount() {
    return outputActivity;
}
