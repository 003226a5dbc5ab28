// Warnings about colour pairs that cannot be read.
#include "tools/colour_checks.h"

#include <cstdint>
#include <cstdio>

namespace builder {
namespace {

// The PC's sixteen colours; bit 7 of an attribute is a bright background,
// since the reader switches blinking off on colour screens.
const char* const ColourNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white",
};

void CheckOne(const char* role, uint8_t attribute, std::vector<std::string>& warnings) {
    const unsigned foreground = attribute & 0x0F;
    const unsigned background = attribute >> 4;
    if ((foreground & 7) != (background & 7)) {
        return;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%02X", attribute);
    warnings.push_back(std::string("the ") + role + " colour " + number + " is " +
                       ColourNames[foreground] + " on " + ColourNames[background] + ": " +
                       (foreground == background ? "it shows nothing" : "it shows almost nothing") +
                       " of the text it colours");
}

}  // namespace

std::vector<std::string> ColourWarnings(const Colours& colours) {
    std::vector<std::string> warnings;
    CheckOne("normal", colours.Normal, warnings);
    CheckOne("highlight", colours.Highlight, warnings);
    CheckOne("status", colours.Status, warnings);
    return warnings;
}

}  // namespace builder
