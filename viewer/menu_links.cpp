// Menu links and line jumps.
#include "viewer/menu_links.h"

void JumpToLink(ViewState& view, uint16_t markerPos) {
    (void)view;
    (void)markerPos;
}

void FollowMenuDigit(ViewState& view) {
    (void)view;
}

void FollowMenuPick(ViewState& view, uint8_t k) {
    (void)view;
    (void)k;
}
