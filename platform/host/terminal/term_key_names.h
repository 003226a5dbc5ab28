// The keys a terminal's description names (khome, kf1, kUP5, ...), added to
// the key decoder's table: they cover terminals whose sequences the built-in
// forms do not know.
#pragma once

#include "platform/host/terminal/term_capabilities.h"
#include "platform/host/terminal/term_keys.h"

// `stringOf` looks a key name up in the description; `linuxConsole` tells
// the Linux console's numbering of Shift-F1..F10 apart.
void AddDescribedKeys(KeyDecoder& decoder, CapabilityString stringOf, bool linuxConsole);
