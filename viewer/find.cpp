// Find and repeat-find.
#include "viewer/find.h"

ShortString FindText;
ShortString FindUpper;

void FindCommand(ViewState& view) {
    (void)view;
}
