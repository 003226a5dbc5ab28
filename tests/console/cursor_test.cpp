// The cursor shapes on monochrome and colour adapters.
#include <gtest/gtest.h>

#include "console/cursor.h"
#include "console/screen_writer.h"
#include "platform/console.h"
#include "platform/host/pc_model.h"
#include "platform/host/scripted/scripted_front.h"

namespace {

// Resets the PC model for every adapter, then runs start-up, hide and show in that order.
// CursorStartUp has to settle the normal shape without touching the cursor; NormalCursor applies
// it later.
TEST(CursorTest, ShapesPerAdapter) {
    struct {
        const char* Name;
        AdapterKind Adapter;
        // Scan lines counted from the top of the character cell: 12 and 13 are the bottom two of a
        // 14-line cell, 6 and 7 of an 8-line one.
        uint8_t NormalStart, NormalEnd;
    } const cases[] = {
        {"mono", AdapterKind::Monochrome, 12, 13},
        {"CGA", AdapterKind::Cga, 6, 7},
        {"VGA", AdapterKind::Vga, 6, 7},
    };
    for (const auto& c : cases) {
        ScriptReset(c.Adapter, 25);
        ConsoleStartUp();
        SelectVideoSegment();
        uint8_t startBefore = PcModelCursorStart();
        CursorStartUp();
        EXPECT_EQ(PcModelCursorStart(), startBefore) << c.Name << ": start-up leaves the cursor";
        EXPECT_EQ(NormalCursorStart, c.NormalStart) << c.Name;
        HiddenCursor();
        // A start line below the end line gives no visible cursor.
        EXPECT_EQ(PcModelCursorStart(), 14) << c.Name;
        EXPECT_EQ(PcModelCursorEnd(), 0) << c.Name;
        EXPECT_FALSE(PcModelCursorVisible()) << c.Name;
        NormalCursor();
        EXPECT_EQ(PcModelCursorStart(), c.NormalStart) << c.Name;
        EXPECT_EQ(PcModelCursorEnd(), c.NormalEnd) << c.Name;
        EXPECT_TRUE(PcModelCursorVisible()) << c.Name;
    }
}

}  // namespace
