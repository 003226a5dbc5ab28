// Terminal output under construction, where select-graphic-rendition
// sequences (ESC [ params m) that follow each other merge into one: a colour
// change that terminfo spells as a foreground and a background sequence, or
// an attribute reset followed by colours, costs one introducer, not several.
#pragma once

#include <cstddef>
#include <string>

struct TermOutput {
    std::string Bytes;
    // Where the SGR sequence that ends Bytes starts; npos when Bytes ends in
    // anything else.
    size_t OpenSgr = std::string::npos;
};

// Appends terminal bytes; each SGR sequence in them that directly follows
// another (in the output so far or in `piece`) joins it.
void TermOutputAppend(TermOutput& out, const std::string& piece);

// Appends text that is shown, never merged.
void TermOutputText(TermOutput& out, const char* text, size_t length);

void TermOutputClear(TermOutput& out);
