// The direct screen writer: the start-up choice of segment and retrace wait,
// the order of the adapter queries, the retrace protocol on a CGA, cell
// stores, attributes and the blink switch.
#include <gtest/gtest.h>

#include <vector>

#include "console/screen_writer.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/host/pc_model.h"
#include "platform/host/scripted/scripted_front.h"
#include "platform/video.h"

namespace {

struct BiosCall {
    uint16_t AX, BX, CX;
};

// Picks the BIOS calls out of the model's event log, in the order they were made, and skips port,
// store and interrupt events. The registers are the ones going in. The log runs from the last
// PcModelClearEvents, so a caller clears it just before the step it wants to look at.
std::vector<BiosCall> LoggedBiosCalls() {
    std::vector<BiosCall> calls;
    for (uint32_t i = 0; i < PcModelEventCount(); ++i) {
        const PcEvent& event = PcModelEvent(i);
        if (event.Kind == PcEventKind::Bios) {
            calls.push_back({event.InAX, event.InBX, event.InCX});
        }
    }
    return calls;
}

// A fresh PC with the console up and logging on, before the writer starts.
void FreshPc(AdapterKind adapter, uint8_t rows = 25) {
    ScriptReset(adapter, rows);
    ConsoleStartUp();
    // Logging starts after ConsoleStartUp and the log is emptied, so event 0 is the first thing
    // the code under test does.
    PcModelSetLogging(true);
    PcModelClearEvents();
}

struct AdapterCase {
    const char* Name;
    AdapterKind Adapter;
    uint16_t Segment;
    bool Retrace;
    bool Colour;
    bool EgaOrBetter;
    // The video BIOS calls of SelectVideoSegment: the mode, then the queries.
    std::vector<BiosCall> Calls;
};

// Registers as the caller loaded them. The tests compare all three, so a value left in BX or CX
// counts as part of the query.
const BiosCall ModeQuery{0x0F00, 0x0000, 0x0000};
const BiosCall VgaStateQuery{0x1C00, 0x0000, 0x0007};
const BiosCall VgaAccessQuery{0x1200, 0x0032, 0x0000};
const BiosCall EgaInfoQuery{0x1200, 0x0010, 0xFFFF};

// The table also pins where the queries stop. Monochrome ends after the mode query, VGA after the
// state query, while CGA and EGA go through all four calls. Only the CGA ends up with the retrace
// wait.
TEST(ScreenWriterTest, StartUpChoosesSegmentAndRetraceWaitPerAdapter) {
    const AdapterCase cases[] = {
        {"mono", AdapterKind::Monochrome, 0xB000, false, false, false, {ModeQuery}},
        {"CGA",
         AdapterKind::Cga,
         0xB800,
         true,
         true,
         false,
         {ModeQuery, VgaStateQuery, VgaAccessQuery, EgaInfoQuery}},
        {"EGA",
         AdapterKind::Ega,
         0xB800,
         false,
         true,
         true,
         {ModeQuery, VgaStateQuery, VgaAccessQuery, EgaInfoQuery}},
        {"VGA", AdapterKind::Vga, 0xB800, false, true, true, {ModeQuery, VgaStateQuery}},
    };
    for (const AdapterCase& c : cases) {
        FreshPc(c.Adapter);
        SelectVideoSegment();
        EXPECT_EQ(VideoSegment, c.Segment) << c.Name;
        EXPECT_EQ(RetraceWait, c.Retrace) << c.Name;
        std::vector<BiosCall> calls = LoggedBiosCalls();
        // The sizes must agree before the loop below indexes both lists with the same i.
        ASSERT_EQ(calls.size(), c.Calls.size()) << c.Name;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].AX, c.Calls[i].AX) << c.Name << " call " << i;
            EXPECT_EQ(calls[i].BX, c.Calls[i].BX) << c.Name << " call " << i;
            EXPECT_EQ(calls[i].CX, c.Calls[i].CX) << c.Name << " call " << i;
        }
        // The calls were copied above, so nothing these two functions might log can enter the
        // comparison.
        EXPECT_EQ(IsColourScreen(), c.Colour) << c.Name;
        EXPECT_EQ(IsEgaOrBetter(), c.EgaOrBetter) << c.Name;
    }
}

TEST(ScreenWriterTest, Mode7OnAColourAdapterSelectsB000) {
    // The segment follows the mode found at start, not the adapter's kind.
    ScriptReset(AdapterKind::Vga, 25, 7);
    // FreshPc has no parameter for the starting mode, so its steps are done by hand here. Logging
    // is left out because only the results are checked.
    ConsoleStartUp();
    SelectVideoSegment();
    EXPECT_EQ(VideoSegment, 0xB000);
    EXPECT_FALSE(RetraceWait);
}

struct RetraceCase {
    const char* Name;
    std::vector<uint8_t> Status;  // the 3DAh values read before the store, in order
};

// Each cell: interrupts off, the status reads, the store, interrupts on.
TEST(ScreenWriterTest, CgaStoreWaitsForTheStartOfARetrace) {
    // The first read lets the store through if bit 3 is set, as in 0x08 and 0x09. Otherwise the
    // code waits for bit 0 to be clear and then for it to be set. With 01, 01, 00, 01 the first
    // two reads fall in a retrace already running, the third sees it over and the fourth sees the
    // next one begin. With 00, 08, 08, 01 the later 08 values have bit 0 clear, so they keep the
    // wait going.
    const RetraceCase cases[] = {
        {"vertical retrace lets the store through", {0x08}},
        {"vertical bit wins over a running retrace", {0x09}},
        {"display, then the retrace begins", {0x00, 0x00, 0x00, 0x01}},
        {"a running retrace is let pass first", {0x01, 0x01, 0x00, 0x01}},
        {"while waiting, only bit 0 counts", {0x00, 0x08, 0x08, 0x01}},
    };
    for (const RetraceCase& c : cases) {
        FreshPc(AdapterKind::Cga);
        SelectVideoSegment();
        // Drops what SelectVideoSegment logged. The checks below count events from 0 and expect
        // the first to belong to WriteAt.
        PcModelClearEvents();
        PcModelQueuePortValues(CgaStatusPort, c.Status.data(),
                               static_cast<uint32_t>(c.Status.size()));
        WriteAt(3, 2, 0x1E, "A");
        // The three extra events are interrupts off, the store and interrupts on. A status list of
        // four values must give exactly seven events, so one read too many or too few fails here.
        ASSERT_EQ(PcModelEventCount(), c.Status.size() + 3) << c.Name;
        EXPECT_EQ(PcModelEvent(0).Kind, PcEventKind::InterruptsOff) << c.Name;
        for (size_t i = 0; i < c.Status.size(); ++i) {
            const PcEvent& read = PcModelEvent(static_cast<uint32_t>(1 + i));
            EXPECT_EQ(read.Kind, PcEventKind::PortIn) << c.Name;
            EXPECT_EQ(read.Port, CgaStatusPort) << c.Name;
            EXPECT_EQ(read.Value, c.Status[i]) << c.Name;
        }
        const PcEvent& store = PcModelEvent(static_cast<uint32_t>(1 + c.Status.size()));
        EXPECT_EQ(store.Kind, PcEventKind::VideoStore) << c.Name;
        EXPECT_EQ(store.Segment, 0xB800) << c.Name;
        // Column 3 of row 2: one full row of 160 bytes, then two cells of 2 bytes each, which is
        // 164.
        EXPECT_EQ(store.Offset, 160 + 4) << c.Name;
        // The attribute 0x1E is the high byte and 'A' (0x41) the low byte.
        EXPECT_EQ(store.Value, 0x1E41) << c.Name;
        EXPECT_EQ(PcModelEvent(PcModelEventCount() - 1).Kind, PcEventKind::InterruptsOn) << c.Name;
    }
}

TEST(ScreenWriterTest, EveryCgaCellHasItsOwnWaitAndOtherAdaptersNone) {
    FreshPc(AdapterKind::Cga);
    SelectVideoSegment();
    PcModelClearEvents();
    WriteAt(1, 1, 0x07, "abc");
    std::vector<PcEventKind> kinds;
    for (uint32_t i = 0; i < PcModelEventCount(); ++i) {
        PcEventKind kind = PcModelEvent(i).Kind;
        // No status values are queued here, so the number of reads per cell is not pinned. Only
        // the order of the other events is compared.
        if (kind != PcEventKind::PortIn) {
            kinds.push_back(kind);
        }
    }
    // Interrupts come back on after each cell, so they are not held off for the length of the
    // text.
    const std::vector<PcEventKind> perCell = {PcEventKind::InterruptsOff, PcEventKind::VideoStore,
                                              PcEventKind::InterruptsOn};
    std::vector<PcEventKind> expected;
    for (int cell = 0; cell < 3; ++cell) {
        expected.insert(expected.end(), perCell.begin(), perCell.end());
    }
    EXPECT_EQ(kinds, expected);
    EXPECT_TRUE(PcModelInterruptsEnabled());

    FreshPc(AdapterKind::Vga);
    SelectVideoSegment();
    PcModelClearEvents();
    WriteAt(1, 1, 0x07, "abc");
    // Three events that are all stores leave no room for a port read or an interrupt switch.
    ASSERT_EQ(PcModelEventCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(PcModelEvent(i).Kind, PcEventKind::VideoStore);
    }
}

// Not even interrupts off is logged for a text of length 0, because the protocol runs per cell and
// there is no cell.
TEST(ScreenWriterTest, EmptyTextStoresNothingAndReadsNoPort) {
    FreshPc(AdapterKind::Cga);
    SelectVideoSegment();
    PcModelClearEvents();
    WriteAt(5, 5, 0x70, "");
    WriteAt(5, 5, 0x70, RepeatChar(' ', 0));
    EXPECT_EQ(PcModelEventCount(), 0u);
}

// The row end is not treated specially, since the offset just grows by 2. Column 80 of row 5 is at
// 4 * 160 + 158 = 798, and the next cell, 800, is column 1 of row 6.
TEST(ScreenWriterTest, TextPastColumn80ContinuesOnTheNextRow) {
    FreshPc(AdapterKind::Vga);
    SelectVideoSegment();
    uint8_t attrBefore = TextAttr;
    uint8_t cursorColumn = PcModelCursorColumn0();
    WriteAt(80, 5, 0x4F, "xy");
    EXPECT_EQ(PcModelCell(80, 5), 0x4F78);
    EXPECT_EQ(PcModelCell(1, 6), 0x4F79);
    // Still the blank in attribute 07h, so exactly two cells were stored.
    EXPECT_EQ(PcModelCell(2, 6), 0x0720);
    // The attribute passed to WriteAt is used for its own cells only. TextAttr and the cursor stay
    // as they were.
    EXPECT_EQ(TextAttr, attrBefore);
    EXPECT_EQ(PcModelCursorColumn0(), cursorColumn);
}

TEST(ScreenWriterTest, MonochromeStoresGoToB000) {
    FreshPc(AdapterKind::Monochrome);
    SelectVideoSegment();
    WriteAt(2, 1, 0x0F, "m");
    // The last event is the store itself because there is no retrace wait here. On a CGA it would
    // be interrupts on.
    EXPECT_EQ(PcModelEvent(PcModelEventCount() - 1).Segment, 0xB000);
    EXPECT_EQ(PcModelCell(2, 1), 0x0F6D);
}

// The background goes into the high four bits and the result is cut to a byte. A foreground above
// 15 spills into the background: 17 on 2 is 0x11 with 0x20, giving 0x31. Background 16 would need
// a ninth bit and is lost, giving 0x00.
TEST(ScreenWriterTest, MakeAttrPutsBackgroundAboveAnUnmaskedForeground) {
    struct {
        uint8_t Foreground, Background, Attr;
    } const cases[] = {
        {15, 1, 0x1F}, {14, 1, 0x1E}, {0, 15, 0xF0}, {0, 7, 0x70},
        {10, 1, 0x1A}, {16, 0, 0x10}, {17, 2, 0x31}, {0, 16, 0x00},
    };
    for (const auto& c : cases) {
        // The casts make the message show numbers, as a uint8_t would be printed as a character.
        EXPECT_EQ(MakeAttr(c.Foreground, c.Background), c.Attr)
            << int(c.Foreground) << "," << int(c.Background);
    }
}

// Each class has its own way: the CGA writes the mode control port, where 0x09 and 0x29 differ in
// bit 5, the VGA calls the BIOS with BX 0 or 1, and monochrome does nothing, so its blink stays on
// even after BlinkOff.
TEST(ScreenWriterTest, BlinkSwitchPerAdapterClass) {
    struct {
        const char* Name;
        AdapterKind Adapter;
        ScreenAdapter Class;
        bool PortWritten;
        uint8_t OffPort, OnPort;
        bool BiosCalled;
        bool BlinkAfterOff;
    } const cases[] = {
        {"mono", AdapterKind::Monochrome, ScreenAdapter::Monochrome, false, 0, 0, false, true},
        {"CGA", AdapterKind::Cga, ScreenAdapter::CgaClass, true, 0x09, 0x29, false, false},
        {"VGA", AdapterKind::Vga, ScreenAdapter::EgaVgaClass, false, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        FreshPc(c.Adapter);
        SelectVideoSegment();
        PcModelClearEvents();
        BlinkOff(c.Class);
        EXPECT_EQ(PcModelBlinkEnabled(), c.BlinkAfterOff) << c.Name;
        if (c.PortWritten) {
            EXPECT_EQ(PcModelLastPortOut(CgaModeControlPort), c.OffPort) << c.Name;
        }
        std::vector<BiosCall> calls = LoggedBiosCalls();
        if (c.BiosCalled) {
            ASSERT_EQ(calls.size(), 1u) << c.Name;
            EXPECT_EQ(calls[0].AX, 0x1003) << c.Name;
            EXPECT_EQ(calls[0].BX, 0x0000) << c.Name;
        } else {
            EXPECT_TRUE(calls.empty()) << c.Name;
        }
        if (!c.PortWritten && !c.BiosCalled) {
            EXPECT_EQ(PcModelEventCount(), 0u) << c.Name;
        }
        // Without this the call made by BlinkOff would still be in the log, and the VGA case would
        // count two calls instead of one.
        PcModelClearEvents();
        BlinkOn(c.Class);
        EXPECT_TRUE(PcModelBlinkEnabled()) << c.Name;
        if (c.PortWritten) {
            EXPECT_EQ(PcModelLastPortOut(CgaModeControlPort), c.OnPort) << c.Name;
        }
        calls = LoggedBiosCalls();
        if (c.BiosCalled) {
            ASSERT_EQ(calls.size(), 1u) << c.Name;
            EXPECT_EQ(calls[0].BX, 0x0001) << c.Name;
        }
    }
}

TEST(ScreenWriterTest, RepeatCharGivesCountCopies) {
    EXPECT_EQ(RepeatChar(' ', 0).Length, 0);
    ShortString bars = RepeatChar('\xCD', 255);
    ASSERT_EQ(bars.Length, 255);
    EXPECT_EQ(bars.Chars[0], '\xCD');
    // With 255 copies the last one is at index 254, as Chars holds only the text and Length stands
    // apart.
    EXPECT_EQ(bars.Chars[254], '\xCD');
}

}  // namespace
