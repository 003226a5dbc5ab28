// The one-line field editor.
#include "console/field_editor.h"

bool InsertMode = true;
uint16_t EditorResult;

ShortString FieldEditor(uint8_t column, uint8_t row, const ShortString& defaultText,
                        uint8_t maxLength, uint16_t& result) {
    (void)column;
    (void)row;
    (void)maxLength;
    result = 0;
    return defaultText;
}
