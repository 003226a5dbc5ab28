// The acting bytes of a document and their markup.
#include "tools/byte_meanings.h"

namespace builder {
namespace {

struct ActingByte {
    uint8_t Byte;
    bool ActsOnTitleRow;
    ByteMeaning Meaning;
};

const ActingByte ActingBytes[] = {
    {3, false, {"switches the highlight on (underline when printed)", "{u}"}},
    {4, false, {"switches the highlight off (underline off when printed)", "{/u}"}},
    {5, false, {"switches the highlight off (bold off when printed)", "{/b}"}},
    {6, false, {"switches the highlight on (bold when printed)", "{b}"}},
    {9, true, {"is a TAB, eight spaces", ""}},
    {13, true, {"ends the line", ""}},
    {15, false, {"starts a link and hides the digits after it", "{>42}"}},
    {16, false, {"switches the highlight on (italics when printed)", "{i}"}},
    {17, false, {"switches the highlight off (italics off when printed)", "{/i}"}},
};

}  // namespace

bool IsStyleByte(char c) {
    return c == 3 || c == 4 || c == 5 || c == 6 || c == 16 || c == 17;
}

bool IsHighlightOnByte(char c) {
    return c == 3 || c == 6 || c == 16;
}

const ByteMeaning* MeaningOf(uint8_t byte, bool onTitleRow) {
    for (const ActingByte& acting : ActingBytes) {
        if (acting.Byte == byte && (acting.ActsOnTitleRow || !onTitleRow)) {
            return &acting.Meaning;
        }
    }
    return nullptr;
}

}  // namespace builder
