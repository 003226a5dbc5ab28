// The PC model: what each adapter's video BIOS answers, the status port's
// cycle and queued values, video stores that never leave the video RAM, a
// display that changes its rows, the event log and the screen-generation
// counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/bios.h"
#include "platform/host/pc_model.h"
#include "platform/video.h"

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an adapter kind is added. A value outside the four falls out of the switch and gives "?".
const char* AdapterName(AdapterKind adapter) {
    switch (adapter) {
        case AdapterKind::Monochrome:
            return "Monochrome";
        case AdapterKind::Cga:
            return "Cga";
        case AdapterKind::Ega:
            return "Ega";
        case AdapterKind::Vga:
            return "Vga";
    }
    return "?";
}

// VideoBios changes its argument in place. Taking the registers by value keeps the caller's set as
// it was, so the shared query constants below can be passed again and again. Tests that want only
// the side effect drop the result.
Registers Call(Registers regs) {
    VideoBios(regs);
    return regs;
}

// One BIOS call with its registers before and after, in the order AX, BX, CX, DX. A function the
// adapter lacks is written with Out equal to In.
struct BiosCase {
    AdapterKind Adapter;
    const char* Query;
    Registers In;
    Registers Out;
};

// CX bits 0..2 ask for the hardware state, the BIOS data and the DAC state together. BX starts at
// 0, so the size a VGA returns there, 000Dh blocks of 64 bytes, can't be mistaken for what was
// passed in.
constexpr Registers QueryVgaStateSize{0x1C00, 0x0000, 0x0007, 0x0000};
constexpr Registers QueryVgaVideoAccess{0x1200, 0x0032, 0x0000, 0x0000};
// CX goes in as FFFFh, which serves as the mark for "no answer": an adapter without the function
// leaves it, while EGA and VGA overwrite it with 0009h.
constexpr Registers QueryEgaInformation{0x1200, 0x0010, 0xFFFF, 0x0000};

// The first two rows pass BX=1234h to show that get mode writes BH alone: the page number 0
// replaces 12h and BL keeps 34h, giving 0034h. In the answer 5007h, AH=50h is 80 columns and AL is
// mode 7.
const BiosCase BiosCases[] = {
    // AH=0Fh: mode in AL, 80 columns in AH, page 0 in BH.
    {AdapterKind::Monochrome, "get mode", {0x0F00, 0x1234, 0, 0}, {0x5007, 0x0034, 0, 0}},
    {AdapterKind::Cga, "get mode", {0x0F00, 0x1234, 0, 0}, {0x5003, 0x0034, 0, 0}},
    {AdapterKind::Ega, "get mode", {0x0F00, 0x0000, 0, 0}, {0x5003, 0x0000, 0, 0}},
    {AdapterKind::Vga, "get mode", {0x0F00, 0x0000, 0, 0}, {0x5003, 0x0000, 0, 0}},
    // AX=1C00h: only a VGA knows the state buffer.
    {AdapterKind::Monochrome, "1C00h", QueryVgaStateSize, QueryVgaStateSize},
    {AdapterKind::Cga, "1C00h", QueryVgaStateSize, QueryVgaStateSize},
    {AdapterKind::Ega, "1C00h", QueryVgaStateSize, QueryVgaStateSize},
    {AdapterKind::Vga, "1C00h", QueryVgaStateSize, {0x1C1C, 0x000D, 0x0007, 0x0000}},
    // AX=1200h BL=32h: only a VGA answers AL=12h.
    {AdapterKind::Monochrome, "12h/32h", QueryVgaVideoAccess, QueryVgaVideoAccess},
    {AdapterKind::Cga, "12h/32h", QueryVgaVideoAccess, QueryVgaVideoAccess},
    {AdapterKind::Ega, "12h/32h", QueryVgaVideoAccess, QueryVgaVideoAccess},
    {AdapterKind::Vga, "12h/32h", QueryVgaVideoAccess, {0x1212, 0x0032, 0x0000, 0x0000}},
    // AH=12h BL=10h: EGA and VGA fill BX and CX.
    {AdapterKind::Monochrome, "12h/10h", QueryEgaInformation, QueryEgaInformation},
    {AdapterKind::Cga, "12h/10h", QueryEgaInformation, QueryEgaInformation},
    {AdapterKind::Ega, "12h/10h", QueryEgaInformation, {0x1200, 0x0003, 0x0009, 0x0000}},
    {AdapterKind::Vga, "12h/10h", QueryEgaInformation, {0x1200, 0x0003, 0x0009, 0x0000}},
    // Functions no adapter here has leave everything as it was.
    {AdapterKind::Vga, "4Fh", {0x4F00, 1, 2, 3}, {0x4F00, 1, 2, 3}},
    {AdapterKind::Vga, "1C03h", {0x1C03, 0, 7, 0}, {0x1C03, 0, 7, 0}},
};

TEST(PcModelBios, AnswersAsTheAdaptersBios) {
    for (const BiosCase& c : BiosCases) {
        // A fresh PC for each case, so no row of the table depends on the rows before it.
        PcModelReset(c.Adapter, 25);
        Registers out = Call(c.In);
        SCOPED_TRACE(std::string(AdapterName(c.Adapter)) + " " + c.Query);
        EXPECT_EQ(out.AX, c.Out.AX);
        EXPECT_EQ(out.BX, c.Out.BX);
        EXPECT_EQ(out.CX, c.Out.CX);
        EXPECT_EQ(out.DX, c.Out.DX);
    }
}

// The three adapter queries in every order give the same answers: no query
// leaves state behind that changes another's.
TEST(PcModelBios, AdapterQueriesDoNotDependOnTheirOrder) {
    // The flags stand in the order of the query numbers 0, 1 and 2 used below and tell whether the
    // adapter answers that query.
    struct Expected {
        AdapterKind Adapter;
        bool StateSize, VideoAccess, EgaInformation;
    };
    const Expected adapters[] = {
        {AdapterKind::Monochrome, false, false, false},
        {AdapterKind::Cga, false, false, false},
        {AdapterKind::Ega, false, false, true},
        {AdapterKind::Vga, true, true, true},
    };
    for (const Expected& e : adapters) {
        // next_permutation goes through all six orders only when it starts from the sorted one. It
        // returns false on coming back to 0, 1, 2, which ends the loop.
        std::vector<int> order{0, 1, 2};
        do {
            // The reset belongs inside the loop: within one order the queries share a model, so
            // state left by an earlier query would show in a later answer, but nothing carries
            // over to the next order.
            PcModelReset(e.Adapter, 25);
            SCOPED_TRACE(AdapterName(e.Adapter));
            for (int query : order) {
                if (query == 0) {
                    EXPECT_EQ(LowByte(Call(QueryVgaStateSize).AX) == 0x1C, e.StateSize);
                } else if (query == 1) {
                    EXPECT_EQ(LowByte(Call(QueryVgaVideoAccess).AX) == 0x12, e.VideoAccess);
                } else {
                    // Any CX other than the FFFFh passed in counts as an answer, so this doesn't
                    // depend on the exact switch settings reported.
                    EXPECT_EQ(Call(QueryEgaInformation).CX != 0xFFFF, e.EgaInformation);
                }
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(PcModelBios, EgaReportsAMonochromeDisplayInMode7) {
    // The third argument starts the EGA in mode 7 instead of its colour text mode. The BIOS must
    // then report 1 in BH for monochrome, and the shown segment must move to B000h.
    PcModelReset(AdapterKind::Ega, 25, 7);
    EXPECT_EQ(HighByte(Call(QueryEgaInformation).BX), 1);
    EXPECT_EQ(PcModelDisplaySegment(), MonochromeSegment);
}

TEST(PcModelBios, BlinkSwitchOnlyOnEgaClass) {
    const struct {
        AdapterKind Adapter;
        bool Switches;
    } cases[] = {{AdapterKind::Monochrome, false},
                 {AdapterKind::Cga, false},
                 {AdapterKind::Ega, true},
                 {AdapterKind::Vga, true}};
    for (const auto& c : cases) {
        PcModelReset(c.Adapter, 25);
        SCOPED_TRACE(AdapterName(c.Adapter));
        Call({0x1003, 0x0000, 0, 0});
        // Blink is on after a reset. An adapter that ignores function 1003h therefore still has it
        // on after BL=0, hence the negated flag.
        EXPECT_EQ(PcModelBlinkEnabled(), !c.Switches);
        Call({0x1003, 0x0001, 0, 0});
        EXPECT_TRUE(PcModelBlinkEnabled());
        // Blink is on from the call before, so this shows that BL=2 doesn't switch it off by being
        // taken for "not 1".
        Call({0x1003, 0x0002, 0, 0});  // neither blink nor intensity
        EXPECT_TRUE(PcModelBlinkEnabled());
    }
}

TEST(PcModelBios, SetModeClearsAndResetsTheScreen) {
    // Starting from 50 rows makes the return to 25 visible. The cell set next, column 80 of row
    // 25, is on the screen both before and after, so it can show that the clearing reaches the
    // last cell.
    PcModelReset(AdapterKind::Vga, 50);
    PcModelSetCell(80, 25, 0x1E41);
    Call({0x0200, 0x0000, 0, 0x1005});  // cursor to row 16, column 5
    Call({0x0100, 0, 0x0E00, 0});       // hidden
    Call({0x1003, 0x0000, 0, 0});       // intensity
    uint32_t generation = PcModelScreenGeneration();

    // AH=0 sets the mode in AL. The calls above moved the position, the cursor shape and the blink
    // state away from their defaults, so the checks below can't pass merely because nothing had
    // changed.
    Call({0x0003, 0, 0, 0});
    EXPECT_EQ(PcModelVideoMode(), 3);
    EXPECT_EQ(PcModelRows(), 25);
    EXPECT_EQ(PcModelCell(80, 25), 0x0720);
    EXPECT_EQ(PcModelCursorColumn0(), 0);
    EXPECT_EQ(PcModelCursorRow0(), 0);
    EXPECT_EQ(PcModelCursorStart(), 6);
    EXPECT_EQ(PcModelCursorEnd(), 7);
    EXPECT_TRUE(PcModelBlinkEnabled());
    EXPECT_NE(PcModelScreenGeneration(), generation);
}

TEST(PcModelBios, Bit7OfTheModeKeepsTheScreenOnlyOnEgaClass) {
    const struct {
        AdapterKind Adapter;
        // The mode as passed in AL, bit 7 included: 83h is mode 3 with the request to keep the
        // screen. The mode read back is 3 in every case, so the bit must not be stored as part of
        // it.
        uint8_t Requested;
        bool Kept;
    } cases[] = {
        {AdapterKind::Cga, 0x83, false},
        {AdapterKind::Ega, 0x83, true},
        {AdapterKind::Vga, 0x83, true},
        {AdapterKind::Vga, 0x03, false},
    };
    for (const auto& c : cases) {
        PcModelReset(c.Adapter, 25);
        SCOPED_TRACE(std::string(AdapterName(c.Adapter)) + " mode " + std::to_string(c.Requested));
        PcModelSetCell(1, 1, 0x1E41);
        // MakeWord takes the high byte first: AH=0 for set mode, the requested mode in AL.
        Call({MakeWord(0, c.Requested), 0, 0, 0});
        EXPECT_EQ(PcModelVideoMode(), 3);
        EXPECT_EQ(PcModelCell(1, 1), c.Kept ? 0x1E41 : 0x0720);
    }
}

TEST(PcModelBios, SetModeTakesOnlyTheAdaptersModes) {
    const struct {
        AdapterKind Adapter;
        uint8_t Requested;
        // A mode the adapter doesn't have turns into its own text mode, 7 on monochrome and 3 on
        // the others. Thus 13h becomes 3 on an EGA but stays 13h on a VGA.
        uint8_t Result;
    } cases[] = {
        {AdapterKind::Monochrome, 3, 7}, {AdapterKind::Monochrome, 7, 7},
        {AdapterKind::Cga, 7, 3},        {AdapterKind::Cga, 0x13, 3},
        {AdapterKind::Cga, 1, 1},        {AdapterKind::Ega, 0x10, 0x10},
        {AdapterKind::Ega, 0x13, 3},     {AdapterKind::Vga, 0x13, 0x13},
    };
    for (const auto& c : cases) {
        PcModelReset(c.Adapter, 25);
        SCOPED_TRACE(std::string(AdapterName(c.Adapter)) + " mode " + std::to_string(c.Requested));
        Call({MakeWord(0, c.Requested), 0, 0, 0});
        EXPECT_EQ(PcModelVideoMode(), c.Result);
    }
}

TEST(PcModelBios, CursorShapeAndPosition) {
    PcModelReset(AdapterKind::Cga, 25);
    Call({0x0100, 0, 0x0607, 0});
    EXPECT_TRUE(PcModelCursorVisible());
    Call({0x0100, 0, 0x0707, 0});  // a single scan line
    EXPECT_TRUE(PcModelCursorVisible());
    Call({0x0100, 0, 0x0E00, 0});
    EXPECT_EQ(PcModelCursorStart(), 14);
    EXPECT_EQ(PcModelCursorEnd(), 0);
    EXPECT_FALSE(PcModelCursorVisible());
    Call({0x0100, 0, 0x2607, 0});  // bit 5 of the start line hides it too
    EXPECT_FALSE(PcModelCursorVisible());

    Call({0x0200, 0x0000, 0, 0x174F});  // row 23, column 79
    // AH=03h gives the position in DX and the shape in CX. The shape must come back as it was set,
    // with the hiding bit 5 still in it: 2607h and not 0607h.
    Registers at = Call({0x0300, 0x0000, 0, 0});
    EXPECT_EQ(at.DX, 0x174F);
    EXPECT_EQ(at.CX, 0x2607);
    Call({0x0200, 0x0100, 0, 0x0000});  // page 1 is not the one shown
    EXPECT_EQ(PcModelCursorRow0(), 23);

    PcModelReset(AdapterKind::Monochrome, 25);
    Call({0x0100, 0, 0x0C0D, 0});
    EXPECT_TRUE(PcModelCursorVisible());
}

// Each adapter's BIOS leaves its own underline cursor after a reset and after
// a mode set: scan lines 11..12 of the monochrome cell, 6..7 of the others.
TEST(PcModelBios, NormalCursorIsTheAdaptersUnderline) {
    const struct {
        AdapterKind Adapter;
        uint8_t Mode;
        uint16_t Shape;  // start line above end line, as AH=03h gives it in CX
    } cases[] = {
        {AdapterKind::Monochrome, 7, 0x0B0C},
        {AdapterKind::Cga, 3, 0x0607},
        {AdapterKind::Ega, 3, 0x0607},
        {AdapterKind::Vga, 3, 0x0607},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AdapterName(c.Adapter));
        PcModelReset(c.Adapter, 25);
        EXPECT_EQ(Call({0x0300, 0x0000, 0, 0}).CX, c.Shape) << "after the reset";
        EXPECT_TRUE(PcModelCursorVisible());
        // The cursor is hidden first, so that the shape and visibility checked after the mode set
        // must come from the mode set and not from the reset.
        Call({0x0100, 0, 0x2000, 0});  // hidden
        Call({MakeWord(0, c.Mode), 0, 0, 0});
        EXPECT_EQ(Call({0x0300, 0x0000, 0, 0}).CX, c.Shape) << "after a mode set";
        EXPECT_TRUE(PcModelCursorVisible());
    }
}

// The retrace wait: reads until bit 0 clears (or bit 3 shows), then until it
// sets. Returns the reads it took, or 0 when it never got through.
int ReadsForOneRetraceWait() {
    // Both loops count with the same variable, so the limit of 1000 covers the whole wait and a
    // status that never changes ends in 0 instead of a hang.
    for (int reads = 1; reads <= 1000; ++reads) {
        uint8_t status = PortIn(CgaStatusPort);
        // Bit 3 is the vertical retrace, during which stores are free for long enough, so the wait
        // ends without looking for an edge of bit 0.
        if (status & 0x08) {
            return reads;
        }
        if (!(status & 0x01)) {
            for (; reads <= 1000; ++reads) {
                // The outer loop's last read is already counted in reads, so this read is number
                // reads + 1. For the statuses 01h, 00h, 01h the outer loop stops with reads at 2
                // and the result is 3.
                if (PortIn(CgaStatusPort) & 0x01) {
                    return reads + 1;
                }
            }
            return 0;
        }
    }
    return 0;
}

TEST(PcModelPorts, StatusPortCyclesThroughTheRetraces) {
    PcModelReset(AdapterKind::Cga, 25);
    int toggles = 0;
    int verticals = 0;
    uint8_t previous = PortIn(CgaStatusPort);
    for (int i = 0; i < 600; ++i) {
        uint8_t status = PortIn(CgaStatusPort);
        // The XOR leaves 1 in bit 0 just when that bit differs from the previous read, so this
        // counts changes and not the reads with the bit set.
        toggles += (status ^ previous) & 0x01;
        verticals += (status & 0x08) ? 1 : 0;
        previous = status;
    }
    // The bounds are loose on purpose of the check: the bit must change often and the vertical
    // retrace must occur, yet fill less than half of the 600 reads. The exact timing of the cycle
    // may be altered without breaking this test.
    EXPECT_GT(toggles, 100);
    EXPECT_GT(verticals, 0);
    EXPECT_LT(verticals, 300);
    // The waits follow one another without a reset, so they start at whatever point of the cycle
    // the last one stopped.
    for (int store = 0; store < 200; ++store) {
        ASSERT_GT(ReadsForOneRetraceWait(), 0);
    }
}

TEST(PcModelPorts, QueuedValuesComeFirstThenTheCycle) {
    PcModelReset(AdapterKind::Cga, 25);
    const uint8_t values[] = {0x01, 0x00, 0x08};
    PcModelQueuePortValues(CgaStatusPort, values, 3);
    EXPECT_EQ(PortIn(CgaStatusPort), 0x01);
    EXPECT_EQ(PortIn(CgaStatusPort), 0x00);
    EXPECT_EQ(PortIn(CgaStatusPort), 0x08);
    EXPECT_GT(ReadsForOneRetraceWait(), 0);

    const uint8_t other[] = {0x5A};
    // The queue belongs to one port. Once it is empty, this port reads FFh, whereas the CGA status
    // port goes back to its cycle.
    PcModelQueuePortValues(0x3BA, other, 1);
    EXPECT_EQ(PortIn(0x3BA), 0x5A);
    EXPECT_EQ(PortIn(0x3BA), 0xFF);
}

TEST(PcModelPorts, ModeControlSwitchesBlinkOnlyOnCga) {
    PcModelReset(AdapterKind::Cga, 25);
    // Bit 5 of the mode control register is the blink bit: 09h has it clear, and 29h is the same
    // value with it set.
    PortOut(CgaModeControlPort, 0x09);
    EXPECT_FALSE(PcModelBlinkEnabled());
    EXPECT_EQ(PcModelLastPortOut(CgaModeControlPort), 0x09);
    PortOut(CgaModeControlPort, 0x29);
    EXPECT_TRUE(PcModelBlinkEnabled());

    PcModelReset(AdapterKind::Vga, 25);
    // A reset also forgets the last value written to a port; the 29h sent above must be gone.
    EXPECT_EQ(PcModelLastPortOut(CgaModeControlPort), 0);
    PortOut(CgaModeControlPort, 0x09);
    EXPECT_TRUE(PcModelBlinkEnabled());
}

TEST(PcModelVideo, StoresStayInsideTheVideoRam) {
    // Stray and Landing are separate matters: a stray store is counted but still reaches the RAM
    // of its segment, at the offset modulo 8000h, as with FFFEh landing at 7FFEh. The last case is
    // stray because a VGA in mode 3 shows the colour segment.
    const struct {
        uint16_t Segment;
        uint16_t Offset;
        bool Stray;
        uint16_t Landing;  // where the low byte ends up
    } cases[] = {
        {ColourSegment, 0, false, 0},
        {ColourSegment, 3998, false, 3998},  // column 80 of row 25
        {ColourSegment, 3999, true, 3999},   // half of the cell off the screen
        {ColourSegment, 4000, true, 4000},
        {ColourSegment, 0x8000, true, 0},
        {ColourSegment, 0xFFFE, true, 0x7FFE},
        {MonochromeSegment, 160, true, 160},
    };
    for (const auto& c : cases) {
        PcModelReset(AdapterKind::Vga, 25);
        SCOPED_TRACE(std::to_string(c.Segment) + ":" + std::to_string(c.Offset));
        VideoStore(c.Segment, c.Offset, 0x4E41);
        EXPECT_EQ(PcModelStrayStores(), c.Stray ? 1u : 0u);
        const uint8_t* ram = PcModelVideoRam(c.Segment);
        EXPECT_EQ(ram[c.Landing], 0x41);
        EXPECT_EQ(ram[(c.Landing + 1) % VideoRamBytes], 0x4E);
    }
}

TEST(PcModelVideo, CellAtTheEndOfTheRamSplitsOverTheWrap) {
    PcModelReset(AdapterKind::Vga, 25);
    // 7FFFh is the last byte of the 32K, so the character stays there and the attribute goes round
    // to byte 0.
    VideoStore(ColourSegment, 0x7FFF, 0x1F58);
    const uint8_t* ram = PcModelVideoRam(ColourSegment);
    EXPECT_EQ(ram[0x7FFF], 0x58);
    EXPECT_EQ(ram[0], 0x1F);
}

TEST(PcModelVideo, StoreElsewhereChangesNoVideoRam) {
    PcModelReset(AdapterKind::Vga, 25);
    // Both RAMs are copied before the store, so that a store to a segment that is neither of them
    // can be checked against every byte and not just at offset 0.
    std::vector<uint8_t> colour(PcModelVideoRam(ColourSegment),
                                PcModelVideoRam(ColourSegment) + VideoRamBytes);
    std::vector<uint8_t> mono(PcModelVideoRam(MonochromeSegment),
                              PcModelVideoRam(MonochromeSegment) + VideoRamBytes);
    VideoStore(0xA000, 0, 0x4E41);
    EXPECT_EQ(PcModelStrayStores(), 1u);
    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), PcModelVideoRam(ColourSegment)));
    EXPECT_TRUE(std::equal(mono.begin(), mono.end(), PcModelVideoRam(MonochromeSegment)));
}

TEST(PcModelVideo, MonochromeShowsB000h) {
    PcModelReset(AdapterKind::Monochrome, 25);
    // Offset 162 is one row of 160 bytes plus one cell of 2, which is column 2 of row 2.
    VideoStore(MonochromeSegment, 162, 0x0F42);
    EXPECT_EQ(PcModelCell(2, 2), 0x0F42);
    EXPECT_EQ(PcModelStrayStores(), 0u);
    VideoStore(ColourSegment, 0, 0x0F43);
    EXPECT_EQ(PcModelStrayStores(), 1u);
    EXPECT_EQ(PcModelCell(1, 1), 0x0720);
}

TEST(PcModelVideo, RowsAreKeptWithinTheRam) {
    PcModelReset(AdapterKind::Vga, 255);
    EXPECT_EQ(PcModelRows(), MaxScreenRows);
    // The offset of the last cell of the last row. No stray store may be counted for it, which
    // ties the row limit to what the screen accepts.
    VideoStore(ColourSegment, static_cast<uint16_t>(MaxScreenRows * 160 - 2), 0x0741);
    EXPECT_EQ(PcModelStrayStores(), 0u);
    EXPECT_EQ(PcModelCell(80, MaxScreenRows), 0x0741);
}

TEST(PcModelVideo, DisplayRowsTakeEffectWhenAdopted) {
    PcModelReset(AdapterKind::Vga, 50);
    // The last of the 50 rows, counted from 0. With 30 rows it would be off the screen, so
    // adopting them must pull it up to 29.
    PcModelSetCursor0(0, 49);
    PcModelSetCell(1, 30, 0x0741);
    // This only notes the size; PcModelAdoptDisplayRows puts it into effect and returns true just
    // when the row count changes.
    PcModelSetDisplayRows(30);
    EXPECT_EQ(PcModelRows(), 50) << "not before the console takes it on";
    EXPECT_TRUE(PcModelAdoptDisplayRows());
    EXPECT_EQ(PcModelRows(), 30);
    EXPECT_EQ(PcModelCursorRow0(), 29) << "the cursor stays on the screen";
    EXPECT_EQ(PcModelCell(1, 30), 0x0741) << "video RAM keeps its bytes";
    EXPECT_FALSE(PcModelAdoptDisplayRows()) << "taken on once";

    const struct {
        uint8_t Asked, Taken;
    } limits[] = {{10, SmallestDisplayRows}, {255, MaxScreenRows}};
    for (const auto& limit : limits) {
        PcModelSetDisplayRows(limit.Asked);
        EXPECT_TRUE(PcModelAdoptDisplayRows());
        EXPECT_EQ(PcModelRows(), limit.Taken);
    }
    // The loop above ended with MaxScreenRows in effect, so its order matters here: asking for the
    // same count again must report no change.
    PcModelSetDisplayRows(MaxScreenRows);
    EXPECT_FALSE(PcModelAdoptDisplayRows()) << "the same rows are no change";
    // Asked for but not adopted, so that the reset has a pending size to drop.
    PcModelSetDisplayRows(40);
    PcModelReset(AdapterKind::Vga, 25);
    EXPECT_FALSE(PcModelAdoptDisplayRows()) << "a fresh PC has no size pending";
}

TEST(PcModelLog, OffUntilSwitchedOnThenRecordsEveryAccess) {
    PcModelReset(AdapterKind::Cga, 25);
    VideoStore(ColourSegment, 0, 0x0741);
    PortIn(CgaStatusPort);
    EXPECT_EQ(PcModelEventCount(), 0u);

    PcModelSetLogging(true);
    DisableInterrupts();
    EXPECT_FALSE(PcModelInterruptsEnabled());
    // A queued value makes the logged status exact, where the cycle would give whatever came next.
    // Queueing isn't an access and adds no event.
    const uint8_t status[] = {0x09};
    PcModelQueuePortValues(CgaStatusPort, status, 1);
    PortIn(CgaStatusPort);
    VideoStore(ColourSegment, 2, 0x0742);
    EnableInterrupts();
    PortOut(CgaModeControlPort, 0x29);
    Registers regs{0x0F00, 0, 0, 0};
    VideoBios(regs);

    // An ASSERT, because the lines below index the events and must not run when there are fewer
    // than six.
    ASSERT_EQ(PcModelEventCount(), 6u);
    EXPECT_EQ(PcModelEvent(0).Kind, PcEventKind::InterruptsOff);
    EXPECT_EQ(PcModelEvent(1).Kind, PcEventKind::PortIn);
    EXPECT_EQ(PcModelEvent(1).Port, CgaStatusPort);
    EXPECT_EQ(PcModelEvent(1).Value, 0x09);
    EXPECT_EQ(PcModelEvent(2).Kind, PcEventKind::VideoStore);
    EXPECT_EQ(PcModelEvent(2).Segment, ColourSegment);
    EXPECT_EQ(PcModelEvent(2).Offset, 2);
    EXPECT_EQ(PcModelEvent(2).Value, 0x0742);
    EXPECT_EQ(PcModelEvent(3).Kind, PcEventKind::InterruptsOn);
    EXPECT_EQ(PcModelEvent(4).Kind, PcEventKind::PortOut);
    EXPECT_EQ(PcModelEvent(4).Value, 0x29);
    EXPECT_EQ(PcModelEvent(5).Kind, PcEventKind::Bios);
    EXPECT_EQ(PcModelEvent(5).InAX, 0x0F00);
    EXPECT_EQ(PcModelEvent(5).OutAX, 0x5003);

    PcModelClearEvents();
    EXPECT_EQ(PcModelEventCount(), 0u);
    // The reset switches logging off as well as emptying the log: the port read that follows
    // leaves the count at 0.
    PcModelReset(AdapterKind::Cga, 25);
    PortIn(CgaStatusPort);
    EXPECT_EQ(PcModelEventCount(), 0u);
}

TEST(PcModelGeneration, MovesOnlyWhenTheScreenChanges) {
    PcModelReset(AdapterKind::Cga, 25);
    uint32_t generation = PcModelScreenGeneration();
    // Compares with the generation seen last and then remembers the new one, so each check speaks
    // only for the step since the previous call. A step added without a check would be charged to
    // the next one.
    auto moved = [&generation]() {
        uint32_t now = PcModelScreenGeneration();
        bool changed = now != generation;
        generation = now;
        return changed;
    };
    VideoStore(ColourSegment, 0, 0x0720);  // what is there already
    EXPECT_FALSE(moved());
    VideoStore(ColourSegment, 0, 0x0741);
    EXPECT_TRUE(moved());
    // Offset 4000 is 25 rows of 160 bytes, the first byte below the screen. The RAM changes there
    // but nothing shown does.
    VideoStore(ColourSegment, 4000, 0x0741);  // past the screen
    EXPECT_FALSE(moved());
    VideoStore(MonochromeSegment, 0, 0x0741);  // not shown
    EXPECT_FALSE(moved());
    PcModelSetCell(5, 5, 0x1E41);
    EXPECT_TRUE(moved());
    PcModelSetCursor0(3, 4);
    EXPECT_TRUE(moved());
    PcModelSetCursor0(3, 4);
    EXPECT_FALSE(moved());
    Registers shape{0x0100, 0, 0x0E00, 0};
    VideoBios(shape);
    EXPECT_TRUE(moved());
    // The value clears the blink bit, which alters how the cells look though none was stored.
    // Sending it again changes nothing.
    PortOut(CgaModeControlPort, 0x09);
    EXPECT_TRUE(moved());
    PortOut(CgaModeControlPort, 0x09);
    EXPECT_FALSE(moved());
    // The mode is 3 already; setting it counts as a change all the same.
    PcModelSetVideoMode(3);
    EXPECT_TRUE(moved());
    PortIn(CgaStatusPort);
    EXPECT_FALSE(moved());
}

// The rows a front takes as changed: those whose cells a store changed, all
// of them after a reset or a new mode, and each only once.
TEST(PcModelChangedRows, MarksTheRowsStoresChanged) {
    PcModelReset(AdapterKind::Cga, 25);
    // Turns the flags, counted from 0, into row numbers counted from 1. Taking the marks also
    // clears them, so a second call in a row gives an empty list.
    auto taken = []() {
        bool changed[25];
        PcModelTakeChangedRows(changed, 25);
        std::vector<int> rows;
        for (int r = 0; r < 25; ++r) {
            if (changed[r]) {
                rows.push_back(r + 1);
            }
        }
        return rows;
    };
    EXPECT_EQ(taken().size(), 25u) << "after a reset";
    EXPECT_EQ(taken(), std::vector<int>{}) << "taken twice";
    // The store is a plain function pointer, so the lambdas can't capture anything and work on the
    // model alone.
    struct Step {
        const char* what;
        void (*store)();
        std::vector<int> rows;
    };
    // The steps build on one another and must keep their order: row 9 changes because row 7 was
    // altered earlier, and the repeated copy finds it equal. Offset 479 is the last byte of row 3
    // (320..479), so that store puts its second byte at 480, the first of row 4.
    const Step steps[] = {
        {"the same cell again", [] { VideoStore(ColourSegment, 160, 0x0720); }, {}},
        {"a cell of row 2", [] { VideoStore(ColourSegment, 162, 0x0741); }, {2}},
        {"two rows apart",
         [] {
             VideoStore(ColourSegment, 0, 0x0741);
             VideoStore(ColourSegment, 3998, 0x0741);
         },
         {1, 25}},
        {"over a row's end", [] { VideoStore(ColourSegment, 479, 0x4242); }, {3, 4}},
        {"past the screen", [] { VideoStore(ColourSegment, 4000, 0x0741); }, {}},
        {"the segment not shown", [] { VideoStore(MonochromeSegment, 0, 0x0742); }, {}},
        {"through the console", [] { PcModelSetCell(5, 7, 0x1E41); }, {7}},
        {"the cursor alone", [] { PcModelSetCursor0(3, 4); }, {}},
        {"a row copied", [] { PcModelCopyRowCells(7, 9, 1, 80); }, {9}},
        {"a row copied again", [] { PcModelCopyRowCells(7, 9, 1, 80); }, {}},
        {"part of a row filled", [] { PcModelFillRowCells(10, 3, 5, 0x0720); }, {}},
        {"part of a row filled anew", [] { PcModelFillRowCells(10, 3, 5, 0x1F41); }, {10}},
    };
    for (const Step& step : steps) {
        step.store();
        EXPECT_EQ(taken(), step.rows) << step.what;
    }
    PcModelSetVideoMode(3);
    EXPECT_EQ(taken().size(), 25u) << "after a new mode";
}

// Copying and filling runs of a row leave the cells that one store after
// the other would, the cells around them untouched.
TEST(PcModelVideo, RowRunsAreCopiedAndFilledAsCellByCell) {
    PcModelReset(AdapterKind::Vga, 25);
    for (uint8_t c = 1; c <= 80; ++c) {
        // Neighbouring columns get different characters, 30h to 57h before they repeat, so a run
        // copied one column off would be noticed.
        PcModelSetCell(c, 2, static_cast<uint16_t>(0x1E00 | (0x30 + c % 40)));
    }
    PcModelCopyRowCells(2, 3, 5, 8);
    PcModelFillRowCells(4, 79, 80, 0x4F2A);
    for (uint8_t c = 1; c <= 80; ++c) {
        uint16_t copied = c >= 5 && c <= 8 ? PcModelCell(c, 2) : 0x0720;
        EXPECT_EQ(PcModelCell(c, 3), copied) << "row 3, column " << int(c);
        EXPECT_EQ(PcModelCell(c, 4), c >= 79 ? 0x4F2A : 0x0720) << "row 4, column " << int(c);
    }

    // Row 205 runs past the end of the 32K RAM: its cells wrap one by one,
    // as single stores do, the last column too.
    PcModelFillRowCells(205, 1, 80, 0x1F41);
    // Row 205 begins at 204 * 160 = 32640, which leaves 128 bytes before the end. Columns 1 to 64
    // fit, and columns 65 to 80 wrap to bytes 0..31 in row 1, so row 2 stays intact as the source
    // of the copy below.
    for (uint8_t c = 1; c <= 80; ++c) {
        EXPECT_EQ(PcModelCell(c, 205), 0x1F41) << "filled, column " << int(c);
    }
    PcModelCopyRowCells(2, 205, 70, 80);
    for (uint8_t c = 1; c <= 80; ++c) {
        EXPECT_EQ(PcModelCell(c, 205), c >= 70 ? PcModelCell(c, 2) : 0x1F41)
            << "copied, column " << int(c);
    }
}

// A changed row that now holds, whole, what another row held when the marks
// were last taken names that row: rows moved up one by one as a scroll does,
// a row copied from one that had itself moved. A row changed in any other way
// names none.
TEST(PcModelChangedRows, NameTheRowAMovedRowCameFrom) {
    PcModelReset(AdapterKind::Vga, 25);
    for (uint8_t r = 1; r <= 25; ++r) {
        // A different cell value for each row, so no two rows hold the same contents and a moved
        // row can have only one origin.
        PcModelFillRowCells(r, 1, 80, static_cast<uint16_t>(0x0740 + r));
    }
    bool changed[25];
    uint8_t movedFrom[25];
    // Takes the marks of the filling and so fixes the contents that later moves are compared with.
    PcModelTakeChangedRows(changed, 25, movedFrom);
    // Going downwards reads each row before it is overwritten; in the other order row 10 would
    // spread over all of them.
    for (uint8_t r = 2; r < 10; ++r) {
        PcModelCopyRowCells(static_cast<uint8_t>(r + 1), r, 1, 80);  // rows 3..10 up one
    }
    // Row 3 was itself moved, so the origin is old row 4, expected below as 3 when counted from 0,
    // and not row 3 from which the copy was made.
    PcModelCopyRowCells(3, 12, 1, 80);  // row 3 holds old row 4
    PcModelFillRowCells(14, 1, 80, 0x1F20);
    // Row 15 equals row 14 now, but no row held these contents when the marks were last taken, so
    // neither has an origin.
    PcModelCopyRowCells(14, 15, 1, 80);  // from a row changed in place
    PcModelCopyRowCells(20, 16, 1, 40);  // half a row
    PcModelCopyRowCells(20, 17, 1, 80);
    // The full copy made row 17 equal to old row 20; this one cell must be enough to take the
    // origin away again.
    PcModelSetCell(5, 17, 0x0741);  // and then a cell of it
    PcModelTakeChangedRows(changed, 25, movedFrom);
    for (int r = 2; r < 10; ++r) {
        EXPECT_TRUE(changed[r - 1]) << "row " << r;
        EXPECT_EQ(movedFrom[r - 1], r) << "row " << r;  // 0-based: the row below
    }
    EXPECT_EQ(movedFrom[11], 3) << "row 12";
    for (int r : {14, 15, 16, 17}) {
        EXPECT_TRUE(changed[r - 1]) << "row " << r;
        EXPECT_EQ(movedFrom[r - 1], NoRowMoved) << "row " << r;
    }
    EXPECT_EQ(movedFrom[20], NoRowMoved) << "an unchanged row";
    PcModelTakeChangedRows(changed, 25, movedFrom);
    // Row 2 named an origin in the take before. The entry must be written anew even though the row
    // has not changed since, or a front would repeat the move.
    EXPECT_EQ(movedFrom[1], NoRowMoved) << "taken twice";
}

}  // namespace
