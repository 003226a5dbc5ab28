// The help screen.
#include "viewer/help_screen.h"

void ShowHelp(ViewState& view) {
    (void)view;
}
