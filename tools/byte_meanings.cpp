// The acting bytes of a document and their markup.
#include "tools/byte_meanings.h"

namespace builder {
namespace {

// Answers what a byte does at a given place by searching a short fixed table. MeaningOf() passes
// over a row that does not act on the title row when it is asked about that row. For example,
// LinkMarker gives its meaning in the body but nullptr on the title row.
struct ActingByte {
    uint8_t Byte;
    bool ActsOnTitleRow;
    ByteMeaning Meaning;
};

const ActingByte ActingBytes[] = {
    {UnderlineOn, false, {"switches the highlight on (underline when printed)", "{u}"}},
    {UnderlineOff, false, {"switches the highlight off (underline off when printed)", "{/u}"}},
    {BoldOff, false, {"switches the highlight off (bold off when printed)", "{/b}"}},
    {BoldOn, false, {"switches the highlight on (bold when printed)", "{b}"}},
    {Tab, true, {"is a TAB, eight spaces", ""}},
    {CarriageReturn, true, {"ends the line", ""}},
    {LinkMarker, false, {"starts a link and hides the digits after it", "{>42}"}},
    {ItalicOn, false, {"switches the highlight on (italics when printed)", "{i}"}},
    {ItalicOff, false, {"switches the highlight off (italics off when printed)", "{/i}"}},
};

}  // namespace

const ByteMeaning* MeaningOf(uint8_t byte, bool onTitleRow) {
    for (const ActingByte& acting : ActingBytes) {
        if (acting.Byte == byte && (acting.ActsOnTitleRow || !onTitleRow)) {
            // Points into the constant table, so it stays valid for the whole run.
            return &acting.Meaning;
        }
    }
    return nullptr;
}

}  // namespace builder
