// The one-line field editor: a field of MaxLength cells on one row, always
// redrawn whole in white on blue, with insert and overwrite, the first-key
// rule (a printable first key replaces the default), Enter and Esc.
#include "console/field_editor.h"

#include "console/cursor.h"
#include "console/keys_prompts.h"
#include "console/screen_state.h"
#include "console/screen_writer.h"
#include "document/document_block.h"
#include "platform/console.h"
#include "platform/key_codes.h"

bool InsertMode = true;
uint16_t EditorResult;

namespace {

// One edit's state, discarded on return.
struct Edit {
    ShortString EditText;
    uint8_t StartColumn;
    uint8_t MaxLength;
    // 1-based; EditText.Length + 1 is the cell just after the last character.
    uint16_t CursorIndex;
};

// The block stores bytes 4..15 of the map (characters 32..127); everything
// outside that range is refused.
bool IsEditable(uint8_t c) {
    if (c < 32 || c > 127) {
        return false;
    }
    const uint8_t byteIndex = static_cast<uint8_t>((c >> 3) - 4);
    return (TheDocumentBlock.EditableChars[byteIndex] >> (c & 7)) & 1;
}

// The first MaxLength characters, padded with spaces to MaxLength cells, in
// one store at the field's start; the cursor stays where it is.
void RedrawField(const Edit& edit) {
    ShortString cells;
    uint8_t shown = edit.EditText.Length < edit.MaxLength ? edit.EditText.Length : edit.MaxLength;
    for (uint8_t i = 0; i < shown; ++i) {
        cells.Chars[i] = edit.EditText.Chars[i];
    }
    for (uint8_t i = shown; i < edit.MaxLength; ++i) {
        cells.Chars[i] = ' ';
    }
    cells.Length = edit.MaxLength;
    WriteAt(edit.StartColumn, CursorRow(), TextAttr, cells);
}

void CursorLeft() {
    MoveCursor(static_cast<uint8_t>(CursorColumn() - 1), CursorRow());
}

void CursorRight() {
    MoveCursor(static_cast<uint8_t>(CursorColumn() + 1), CursorRow());
}

void TypeChar(Edit& edit, char c) {
    ShortString& text = edit.EditText;
    if (InsertMode) {
        if (text.Length >= edit.MaxLength) {
            return;
        }
        for (uint16_t i = text.Length; i >= edit.CursorIndex; --i) {
            text.Chars[i] = text.Chars[i - 1];
        }
        ++text.Length;
    } else if (text.Length < edit.CursorIndex) {
        ++text.Length;
    }
    text.Chars[edit.CursorIndex - 1] = c;
    if (edit.CursorIndex < edit.MaxLength) {
        ++edit.CursorIndex;
        CursorRight();
    }
    RedrawField(edit);
}

void DeleteAtCursor(Edit& edit) {
    ShortString& text = edit.EditText;
    if (edit.CursorIndex <= text.Length) {
        for (uint16_t i = edit.CursorIndex; i < text.Length; ++i) {
            text.Chars[i - 1] = text.Chars[i];
        }
        --text.Length;
    }
    RedrawField(edit);
}

void HandleExtendedKey(Edit& edit, uint8_t scanCode) {
    switch (scanCode) {
        case ScanCode::Left:
            if (edit.CursorIndex > 1) {
                --edit.CursorIndex;
                CursorLeft();
                RedrawField(edit);
            }
            break;
        case ScanCode::Right:
            if (edit.CursorIndex < edit.MaxLength && edit.CursorIndex <= edit.EditText.Length) {
                ++edit.CursorIndex;
                CursorRight();
                RedrawField(edit);
            }
            break;
        case ScanCode::Home:
            MoveCursor(edit.StartColumn, CursorRow());
            edit.CursorIndex = 1;
            RedrawField(edit);
            break;
        case ScanCode::End: {
            const uint8_t length = edit.EditText.Length;
            if (length < edit.MaxLength) {
                edit.CursorIndex = static_cast<uint16_t>(length + 1);
                MoveCursor(static_cast<uint8_t>(edit.StartColumn + length), CursorRow());
            } else {
                edit.CursorIndex = length;
                MoveCursor(static_cast<uint8_t>(edit.StartColumn + length - 1), CursorRow());
            }
            RedrawField(edit);
            break;
        }
        case ScanCode::Ins:
            InsertMode = !InsertMode;
            break;
        case ScanCode::Del:
            DeleteAtCursor(edit);
            break;
        default:
            break;
    }
}

}  // namespace

ShortString FieldEditor(uint8_t column, uint8_t row, const ShortString& defaultText,
                        uint8_t maxLength, uint16_t& result) {
    const ShortString savedDefault = defaultText;
    TextAttr = MakeAttr(15, 1);
    NormalCursor();
    bool firstKey = true;

    Edit edit;
    edit.EditText = savedDefault;
    edit.MaxLength = maxLength;
    MoveCursor(column, row);
    edit.StartColumn = CursorColumn();
    RedrawField(edit);

    edit.CursorIndex = edit.EditText.Length < maxLength
                           ? static_cast<uint16_t>(edit.EditText.Length + 1)
                           : maxLength;
    MoveCursor(static_cast<uint8_t>(edit.StartColumn + edit.CursorIndex - 1), CursorRow());

    uint8_t key;
    do {
        key = ReadKeyCode();
        if (firstKey && !ExtendedKey && IsEditable(key)) {
            edit.EditText.Length = 0;
            MoveCursor(edit.StartColumn, CursorRow());
            edit.CursorIndex = 1;
            RedrawField(edit);
        }
        firstKey = false;

        if (ExtendedKey) {
            HandleExtendedKey(edit, key);
        } else if (IsEditable(key)) {
            TypeChar(edit, static_cast<char>(key));
        } else if (key == BackspaceKey) {
            if (edit.CursorIndex > 1) {
                --edit.CursorIndex;
                CursorLeft();
                DeleteAtCursor(edit);
            }
        } else if (key == EscKey) {
            edit.EditText = savedDefault;
        }
        // The loop ends on the code alone: an extended key whose scan code is
        // EnterKey or EscKey ends the edit too, without the Esc reset.
    } while (key != EnterKey && key != EscKey);

    result = key == EnterKey ? 1 : 0;
    HiddenCursor();
    TextAttr = NormalAttr;
    return edit.EditText;
}
