// The screen state shared by the viewer and the console's prompts.
#include "console/screen_state.h"

#include "console/screen_writer.h"

uint8_t NormalAttr = 0x07;
uint8_t HighlightAttr = 0x0E;
uint8_t StatusAttr = 0x70;
uint8_t ScreenRows = 25;
ScreenAdapter AdapterClass = ScreenAdapter::Monochrome;

ScreenAdapter DetectAdapterClass() {
    if (!IsColourScreen()) {
        return ScreenAdapter::Monochrome;
    }
    return IsEgaOrBetter() ? ScreenAdapter::EgaVgaClass : ScreenAdapter::CgaClass;
}
