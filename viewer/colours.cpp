// The 19 built-in colour schemes.
#include "viewer/colours.h"

namespace {

// Sets the three working colour bytes by replaying a chain of changes from scheme 0 up to the
// wanted one; these bits say which bytes a step writes. Later steps build on earlier ones, so
// editing an entry also alters the schemes after it, up to the next entry that sets the same byte.
constexpr uint8_t SetsNormal = 1;
constexpr uint8_t SetsHighlight = 2;
constexpr uint8_t SetsStatus = 4;

// A field whose bit is clear in Changes holds a filler 0 that is not applied, so it does not mean
// black on black.
struct SchemeStep {
    uint8_t Changes;
    uint8_t Normal;
    uint8_t Highlight;
    uint8_t Status;
};

// Each scheme is the one before it with some of the three bytes changed;
// scheme n is the chain walked from scheme 0 up to n.
constexpr SchemeStep SchemeChain[] = {
    {SetsNormal | SetsHighlight | SetsStatus, 0x07, 0x0E, 0x70},  // 0
    {SetsHighlight | SetsStatus, 0, 0x0C, 0x80},                  // 1
    {SetsStatus, 0, 0, 0x40},                                     // 2
    {SetsHighlight | SetsStatus, 0, 0x0E, 0x80},                  // 3
    {SetsHighlight | SetsStatus, 0, 0x0F, 0x1E},                  // 4
    {SetsNormal | SetsHighlight | SetsStatus, 0x0F, 0x0E, 0x4F},  // 5
    {SetsNormal | SetsHighlight | SetsStatus, 0x02, 0x03, 0x80},  // 6
    {SetsNormal | SetsHighlight | SetsStatus, 0x0E, 0x0F, 0x1F},  // 7
    {SetsNormal | SetsStatus, 0x03, 0, 0x90},                     // 8
    {SetsStatus, 0, 0, 0x30},                                     // 9
    {SetsNormal | SetsHighlight | SetsStatus, 0x1F, 0x1E, 0x90},  // 10
    {SetsStatus, 0, 0, 0x70},                                     // 11
    {SetsStatus, 0, 0, 0x30},                                     // 12
    {SetsNormal | SetsHighlight | SetsStatus, 0x1E, 0x1F, 0x70},  // 13
    {SetsNormal | SetsStatus, 0x1A, 0, 0x90},                     // 14
    {SetsNormal | SetsHighlight | SetsStatus, 0x9F, 0x9E, 0x70},  // 15
    {SetsNormal | SetsHighlight | SetsStatus, 0x5E, 0x5F, 0x40},  // 16
    {SetsNormal | SetsHighlight | SetsStatus, 0x8F, 0x8E, 0x70},  // 17
    {SetsNormal | SetsHighlight | SetsStatus, 0x6E, 0x6F, 0x40},  // 18
};
constexpr uint8_t LastScheme = sizeof(SchemeChain) / sizeof(SchemeChain[0]) - 1;

}  // namespace

void ApplyColourScheme(uint8_t n) {
    // Step 0 sets all three bytes, so nothing of the previous scheme survives. For n = 9 the
    // result is 03h from step 8, 0Fh from step 7 and 30h from step 9. For n = 255 the first test
    // would hold for every uint8_t, so the second one ends the loop.
    for (uint8_t scheme = 0; scheme <= n && scheme <= LastScheme; ++scheme) {
        const SchemeStep& step = SchemeChain[scheme];
        if ((step.Changes & SetsNormal) != 0) {
            NormalAttr = step.Normal;
        }
        if ((step.Changes & SetsHighlight) != 0) {
            HighlightAttr = step.Highlight;
        }
        if ((step.Changes & SetsStatus) != 0) {
            StatusAttr = step.Status;
        }
    }
}
