// The PC model: two 32 KB video RAMs (B000h and B800h), the BIOS video mode,
// the adapter kind and what its video BIOS answers, the ports 3DAh and 3D8h,
// the interrupt flag, the BIOS cursor of page 0 and its shape, the blink
// switch, an event log for tests and a generation counter for the fronts.
#include "platform/host/pc_model.h"

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/bios.h"
#include "platform/video.h"

namespace {

constexpr uint16_t WrapMask = VideoRamBytes - 1;
constexpr uint16_t BytesPerRow = 160;
constexpr uint16_t BlankCell = 0x0720;

// One adapter's video RAM. A reset (or a mode set that clears) blanks it only
// as far as something reaches it: its bytes from Blanked on are blanked, 4 KB
// at a time, when first reached. A program shown on one adapter never touches
// the other RAM, nor the pages past its screen, and those then stay out of
// memory.
struct VideoRam {
    uint8_t Bytes[VideoRamBytes];
    uint32_t Blanked = VideoRamBytes;
};

struct PcState {
    AdapterKind Adapter = AdapterKind::Vga;
    uint8_t Rows = 25;
    uint8_t DisplayRows = 0;  // set by the front, not yet taken on (0: none)
    uint8_t VideoMode = 3;
    VideoRam MonochromeRam;
    VideoRam ColourRam;
    uint8_t CursorColumn0 = 0;
    uint8_t CursorRow0 = 0;
    uint8_t CursorStart = 6;
    uint8_t CursorEnd = 7;
    bool BlinkEnabled = true;
    bool InterruptsEnabled = true;
    uint32_t Generation = 0;
    // Rows of the displayed screen whose cells changed, for the fronts.
    bool RowChanged[MaxScreenRows];
    // For a changed row: the row whose content (as the marks were last
    // taken) it holds whole, or NoRowMoved.
    uint8_t RowMovedFrom[MaxScreenRows];
    uint32_t StrayStores = 0;
    uint32_t StatusReads = 0;
    bool Logging = false;
    std::vector<PcEvent> Events;
    std::map<uint16_t, std::deque<uint8_t>> QueuedPortValues;
    std::map<uint16_t, uint8_t> LastPortOut;
};

PcState ThePc;

constexpr uint32_t RamPageBytes = 4096;

VideoRam* RamOf(uint16_t segment) {
    if (segment == MonochromeSegment) {
        return &ThePc.MonochromeRam;
    }
    if (segment == ColourSegment) {
        return &ThePc.ColourRam;
    }
    return nullptr;
}

// Blanks the RAM's cells from its mark up to `end` (a page boundary past it,
// or the RAM's end).
void RaiseBlanked(VideoRam& ram, uint32_t end) {
    uint32_t upTo = end >= VideoRamBytes ? VideoRamBytes
                                         : (end + RamPageBytes - 1) / RamPageBytes * RamPageBytes;
    for (uint32_t i = ram.Blanked; i < upTo; i += 2) {
        ram.Bytes[i] = LowByte(BlankCell);
        ram.Bytes[i + 1] = HighByte(BlankCell);
    }
    ram.Blanked = upTo;
}

// The RAM of `segment` (nullptr: no memory there), blanked where a reset
// left it to be up to its bytes from `offset` on, `bytes` of them. A run that
// wraps over the RAM's end reaches all of it.
uint8_t* ReachRam(uint16_t segment, uint32_t offset, uint32_t bytes) {
    VideoRam* ram = RamOf(segment);
    if (ram == nullptr) {
        return nullptr;
    }
    uint32_t end = (offset & WrapMask) + bytes;
    if (end > ram->Blanked) {
        RaiseBlanked(*ram, end);
    }
    return ram->Bytes;
}

// Every cell of the RAM blank from now on.
void BlankRam(uint16_t segment) {
    if (VideoRam* ram = RamOf(segment)) {
        ram->Blanked = 0;
    }
}

uint8_t* ReachDisplayedRam(uint32_t offset, uint32_t bytes) {
    return ReachRam(PcModelDisplaySegment(), offset, bytes);
}

uint16_t ScreenBytes() {
    return static_cast<uint16_t>(ThePc.Rows * BytesPerRow);
}

void NoteScreenChange() {
    ++ThePc.Generation;
}

void MarkRow(uint32_t row) {
    if (row < MaxScreenRows) {
        ThePc.RowChanged[row] = true;
        ThePc.RowMovedFrom[row] = NoRowMoved;
    }
}

void MarkAllRows() {
    for (uint32_t row = 0; row < MaxScreenRows; ++row) {
        MarkRow(row);
    }
}

// A cell at `offset` of the displayed RAM changed (at an odd offset its
// bytes stand in two rows).
void NoteCellChange(uint16_t offset) {
    MarkRow((offset & WrapMask) / BytesPerRow);
    if (offset & 1) {
        MarkRow(((offset + 1) & WrapMask) / BytesPerRow);
    }
    NoteScreenChange();
}

void Log(const PcEvent& event) {
    if (ThePc.Logging) {
        ThePc.Events.push_back(event);
    }
}

PcEvent EventOf(PcEventKind kind) {
    PcEvent event{};
    event.Kind = kind;
    return event;
}

// Stores a cell into a RAM; true when a byte changed. Both bytes wrap on
// their own, so a cell at offset 7FFFh splits over the end and the start.
bool StoreCell(uint8_t* ram, uint16_t offset, uint16_t cell) {
    uint8_t* low = &ram[offset & WrapMask];
    uint8_t* high = &ram[(offset + 1) & WrapMask];
    bool changed = *low != LowByte(cell) || *high != HighByte(cell);
    *low = LowByte(cell);
    *high = HighByte(cell);
    return changed;
}

uint8_t NormalCursorStartOf(AdapterKind adapter) {
    return adapter == AdapterKind::Monochrome ? 11 : 6;
}
uint8_t NormalCursorEndOf(AdapterKind adapter) {
    return adapter == AdapterKind::Monochrome ? 12 : 7;
}

bool IsEgaClass() {
    return ThePc.Adapter == AdapterKind::Ega || ThePc.Adapter == AdapterKind::Vga;
}

// The modes each adapter's BIOS accepts from AH=00h; graphics modes are
// remembered (the reader only needs to see them) but not drawn.
bool AdapterHasMode(uint8_t mode) {
    switch (ThePc.Adapter) {
        case AdapterKind::Monochrome:
            return mode == 7;
        case AdapterKind::Cga:
            return mode <= 6;
        case AdapterKind::Ega:
            return mode <= 6 || (mode >= 0x0D && mode <= 0x10);
        case AdapterKind::Vga:
            return mode <= 6 || (mode >= 0x0D && mode <= 0x13);
    }
    return false;
}

void SetMode(uint8_t mode, bool clear) {
    ThePc.VideoMode = mode;
    ThePc.Rows = 25;
    if (clear) {
        BlankRam(PcModelDisplaySegment());
    }
    MarkAllRows();
    ThePc.CursorColumn0 = 0;
    ThePc.CursorRow0 = 0;
    ThePc.CursorStart = NormalCursorStartOf(ThePc.Adapter);
    ThePc.CursorEnd = NormalCursorEndOf(ThePc.Adapter);
    ThePc.BlinkEnabled = true;
    NoteScreenChange();
}

void SetCursorPosition(uint8_t column0, uint8_t row0) {
    if (column0 == ThePc.CursorColumn0 && row0 == ThePc.CursorRow0) {
        return;
    }
    ThePc.CursorColumn0 = column0;
    ThePc.CursorRow0 = row0;
    NoteScreenChange();
}

void SetBlink(bool enabled) {
    if (ThePc.BlinkEnabled == enabled) {
        return;
    }
    ThePc.BlinkEnabled = enabled;
    NoteScreenChange();
}

// The display status register: a few reads of display, a few of horizontal
// retrace, and after some lines a stretch of vertical retrace (bits 3 and 0).
uint8_t NextStatusValue() {
    uint32_t phase = ThePc.StatusReads++ % 60;
    if (phase >= 54) {
        return 0x09;
    }
    return static_cast<uint8_t>((phase / 3) & 1);
}

// The int 10h functions the model answers, one case each: kept as one switch
// (over 60 lines) so that the whole video BIOS reads in one place.
void AnswerVideoBios(Registers& regs) {
    uint8_t ah = HighByte(regs.AX);
    uint8_t al = LowByte(regs.AX);
    uint8_t bl = LowByte(regs.BX);
    switch (ah) {
        case 0x00: {
            uint8_t mode = al & 0x7F;
            if (!AdapterHasMode(mode)) {
                return;
            }
            // EGA-class BIOSes keep the screen when bit 7 of the mode is set.
            SetMode(mode, !(IsEgaClass() && (al & 0x80)));
            return;
        }
        case 0x01:
            if (ThePc.CursorStart != HighByte(regs.CX) || ThePc.CursorEnd != LowByte(regs.CX)) {
                ThePc.CursorStart = HighByte(regs.CX);
                ThePc.CursorEnd = LowByte(regs.CX);
                NoteScreenChange();
            }
            return;
        case 0x02:
            if (HighByte(regs.BX) == 0) {
                SetCursorPosition(LowByte(regs.DX), HighByte(regs.DX));
            }
            return;
        case 0x03:
            if (HighByte(regs.BX) != 0) {
                return;
            }
            regs.DX = MakeWord(ThePc.CursorRow0, ThePc.CursorColumn0);
            regs.CX = MakeWord(ThePc.CursorStart, ThePc.CursorEnd);
            return;
        case 0x0F:
            regs.AX = MakeWord(80, ThePc.VideoMode);
            regs.BX = MakeWord(0, bl);
            return;
        case 0x10:
            if (IsEgaClass() && al == 0x03 && bl <= 1) {
                SetBlink(bl == 1);
            }
            return;
        case 0x12:
            if (bl == 0x10 && IsEgaClass()) {
                // Colour display (BH 0) unless the mono mode is on; 256 KB (BL 3);
                // no feature bits (CH 0); switches of an enhanced colour display.
                regs.BX = MakeWord(ThePc.VideoMode == 7 ? 1 : 0, 3);
                regs.CX = MakeWord(0x00, 0x09);
            } else if (bl == 0x32 && ThePc.Adapter == AdapterKind::Vga && al <= 1) {
                regs.AX = MakeWord(ah, 0x12);
            }
            return;
        case 0x1C:
            if (ThePc.Adapter != AdapterKind::Vga || al > 2) {
                return;
            }
            regs.AX = MakeWord(ah, 0x1C);
            if (al == 0) {
                regs.BX = 0x000D;  // 64-byte blocks for the states in CX
            }
            return;
        default:
            return;
    }
}

}  // namespace

void PcModelReset(AdapterKind adapter, uint8_t rows, uint8_t videoMode) {
    ThePc.Adapter = adapter;
    ThePc.Rows = rows < 1 ? 1 : rows > MaxScreenRows ? MaxScreenRows : rows;
    ThePc.DisplayRows = 0;
    if (videoMode != 0xFF) {
        ThePc.VideoMode = videoMode;
    } else {
        ThePc.VideoMode = adapter == AdapterKind::Monochrome ? 7 : 3;
    }
    BlankRam(MonochromeSegment);
    BlankRam(ColourSegment);
    ThePc.CursorColumn0 = 0;
    ThePc.CursorRow0 = 0;
    ThePc.CursorStart = NormalCursorStartOf(adapter);
    ThePc.CursorEnd = NormalCursorEndOf(adapter);
    ThePc.BlinkEnabled = true;
    ThePc.InterruptsEnabled = true;
    ThePc.StrayStores = 0;
    ThePc.StatusReads = 0;
    ThePc.Logging = false;
    MarkAllRows();
    ThePc.Events.clear();
    ThePc.QueuedPortValues.clear();
    ThePc.LastPortOut.clear();
    // The counter only moves on, so a front never mistakes a new PC for the
    // screen it already shows.
    NoteScreenChange();
}

AdapterKind PcModelAdapter() {
    return ThePc.Adapter;
}
uint8_t PcModelRows() {
    return ThePc.Rows;
}

void PcModelSetDisplayRows(uint8_t rows) {
    ThePc.DisplayRows = rows < SmallestDisplayRows ? SmallestDisplayRows
                        : rows > MaxScreenRows     ? MaxScreenRows
                                                   : rows;
}

bool PcModelAdoptDisplayRows() {
    const uint8_t rows = ThePc.DisplayRows;
    ThePc.DisplayRows = 0;
    if (rows == 0 || rows == ThePc.Rows) {
        return false;
    }
    ThePc.Rows = rows;
    if (ThePc.CursorRow0 >= rows) {
        ThePc.CursorRow0 = static_cast<uint8_t>(rows - 1);
    }
    MarkAllRows();
    NoteScreenChange();
    return true;
}

uint8_t PcModelVideoMode() {
    return ThePc.VideoMode;
}

void PcModelSetVideoMode(uint8_t mode) {
    if (AdapterHasMode(mode)) {
        SetMode(mode, true);
    }
}

uint16_t PcModelDisplaySegment() {
    return ThePc.VideoMode == 7 ? MonochromeSegment : ColourSegment;
}

uint16_t PcModelCell(uint8_t column, uint8_t row) {
    uint16_t offset = static_cast<uint16_t>((row - 1) * BytesPerRow + (column - 1) * 2);
    const uint8_t* ram = ReachDisplayedRam(offset, 2);
    return MakeWord(ram[(offset + 1) & WrapMask], ram[offset & WrapMask]);
}

void PcModelSetCell(uint8_t column, uint8_t row, uint16_t cell) {
    uint16_t offset = static_cast<uint16_t>((row - 1) * BytesPerRow + (column - 1) * 2);
    if (StoreCell(ReachDisplayedRam(offset, 2), offset, cell)) {
        NoteCellChange(offset);
    }
}

namespace {

// Where a run of cells of a row starts in the RAM, and its length; false
// when the run would wrap over the RAM's end (the caller goes cell by cell).
bool RowRun(uint8_t row, uint8_t left, uint8_t right, uint32_t& offset, uint32_t& bytes) {
    offset = static_cast<uint32_t>(row - 1) * BytesPerRow + static_cast<uint32_t>(left - 1) * 2;
    bytes = static_cast<uint32_t>(right - left + 1) * 2;
    return offset + bytes <= VideoRamBytes;
}

void NoteRunChange(uint32_t offset, uint32_t bytes) {
    MarkRow(offset / BytesPerRow);
    MarkRow((offset + bytes - 1) / BytesPerRow);
    NoteScreenChange();
}

}  // namespace

void PcModelCopyRowCells(uint8_t fromRow, uint8_t toRow, uint8_t left, uint8_t right) {
    if (left < 1 || right < left) {
        return;
    }
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t bytes = 0;
    if (!RowRun(fromRow, left, right, from, bytes) || !RowRun(toRow, left, right, to, bytes)) {
        for (uint8_t column = left; column <= right && column >= left; ++column) {
            PcModelSetCell(column, toRow, PcModelCell(column, fromRow));
        }
        return;
    }
    ReachDisplayedRam(from, bytes);
    uint8_t* ram = ReachDisplayedRam(to, bytes);
    if (std::memcmp(ram + to, ram + from, bytes) != 0) {
        std::memmove(ram + to, ram + from, bytes);
        uint8_t source = ThePc.RowChanged[fromRow - 1] ? ThePc.RowMovedFrom[fromRow - 1]
                                                       : static_cast<uint8_t>(fromRow - 1);
        NoteRunChange(to, bytes);
        if (left == 1 && right == 80) {
            ThePc.RowMovedFrom[toRow - 1] = source;
        }
    }
}

void PcModelFillRowCells(uint8_t row, uint8_t left, uint8_t right, uint16_t cell) {
    if (left < 1 || right < left) {
        return;
    }
    uint32_t offset = 0;
    uint32_t bytes = 0;
    if (!RowRun(row, left, right, offset, bytes)) {
        for (uint8_t column = left; column <= right && column >= left; ++column) {
            PcModelSetCell(column, row, cell);
        }
        return;
    }
    uint8_t* ram = ReachDisplayedRam(offset, bytes) + offset;
    bool changed = false;
    for (uint32_t i = 0; i < bytes; i += 2) {
        changed = changed || ram[i] != LowByte(cell) || ram[i + 1] != HighByte(cell);
        ram[i] = LowByte(cell);
        ram[i + 1] = HighByte(cell);
    }
    if (changed) {
        NoteRunChange(offset, bytes);
    }
}

const uint8_t* PcModelVideoRam(uint16_t segment) {
    const uint8_t* ram = ReachRam(segment, 0, VideoRamBytes);
    return ram != nullptr ? ram : ReachDisplayedRam(0, VideoRamBytes);
}

const uint8_t* PcModelScreenRam() {
    return ReachDisplayedRam(0, ScreenBytes());
}

uint8_t PcModelCursorColumn0() {
    return ThePc.CursorColumn0;
}
uint8_t PcModelCursorRow0() {
    return ThePc.CursorRow0;
}
void PcModelSetCursor0(uint8_t column0, uint8_t row0) {
    SetCursorPosition(column0, row0);
}

uint8_t PcModelCursorStart() {
    return ThePc.CursorStart;
}
uint8_t PcModelCursorEnd() {
    return ThePc.CursorEnd;
}

namespace {

// Scan lines of a character cell on this adapter at this row count.
uint8_t PcModelCharacterHeight() {
    switch (ThePc.Adapter) {
        case AdapterKind::Monochrome:
            return 14;
        case AdapterKind::Cga:
            return 8;
        case AdapterKind::Ega:
            return ThePc.Rows <= 25 ? 14 : 8;
        case AdapterKind::Vga:
            return ThePc.Rows <= 25 ? 16 : ThePc.Rows <= 28 ? 14 : 8;
    }
    return 8;
}

}  // namespace

bool PcModelCursorVisible() {
    if (ThePc.CursorStart & 0x20) {
        return false;
    }
    if (ThePc.CursorStart > ThePc.CursorEnd) {
        return false;
    }
    return ThePc.CursorStart < PcModelCharacterHeight();
}

bool PcModelBlinkEnabled() {
    return ThePc.BlinkEnabled;
}
bool PcModelInterruptsEnabled() {
    return ThePc.InterruptsEnabled;
}

uint32_t PcModelScreenGeneration() {
    return ThePc.Generation;
}

void PcModelTakeChangedRows(bool* changed, uint8_t rows, uint8_t* movedFrom) {
    for (uint8_t r = 0; r < rows && r < MaxScreenRows; ++r) {
        changed[r] = ThePc.RowChanged[r];
        if (movedFrom != nullptr) {
            movedFrom[r] = changed[r] ? ThePc.RowMovedFrom[r] : NoRowMoved;
        }
        ThePc.RowChanged[r] = false;
        ThePc.RowMovedFrom[r] = NoRowMoved;
    }
}

void PcModelSetLogging(bool on) {
    ThePc.Logging = on;
}
uint32_t PcModelEventCount() {
    return static_cast<uint32_t>(ThePc.Events.size());
}
const PcEvent& PcModelEvent(uint32_t index) {
    return ThePc.Events.at(index);
}
void PcModelClearEvents() {
    ThePc.Events.clear();
}

void PcModelQueuePortValues(uint16_t port, const uint8_t* values, uint32_t count) {
    std::deque<uint8_t>& queue = ThePc.QueuedPortValues[port];
    for (uint32_t i = 0; i < count; ++i) {
        queue.push_back(values[i]);
    }
}

uint8_t PcModelLastPortOut(uint16_t port) {
    auto found = ThePc.LastPortOut.find(port);
    return found == ThePc.LastPortOut.end() ? 0 : found->second;
}

uint32_t PcModelStrayStores() {
    return ThePc.StrayStores;
}

// --- What the reader's code reaches directly (platform/video.h and the video
// BIOS of platform/bios.h, which video.cpp and bios.cpp map here): video
// memory, ports, the interrupt flag and the video BIOS.

void PcModelVideoStore(uint16_t segment, uint16_t offset, uint16_t cell) {
    // The common store: a whole cell on the displayed screen, unlogged. It
    // does what the general path below does, in fewer steps: a page of text
    // is thousands of them.
    if (!ThePc.Logging && (offset & 1) == 0 && static_cast<uint32_t>(offset) + 2 <= ScreenBytes() &&
        segment == PcModelDisplaySegment()) {
        uint8_t* at = ReachRam(segment, offset, 2) + offset;
        if (at[0] != LowByte(cell) || at[1] != HighByte(cell)) {
            at[0] = LowByte(cell);
            at[1] = HighByte(cell);
            MarkRow(offset / BytesPerRow);
            NoteScreenChange();
        }
        return;
    }
    if (ThePc.Logging) {
        PcEvent event = EventOf(PcEventKind::VideoStore);
        event.Segment = segment;
        event.Offset = offset;
        event.Value = cell;
        Log(event);
    }

    bool displayed = segment == PcModelDisplaySegment();
    // An offset whose cell does not fit on the screen is stray even when the
    // wrap brings it back onto the screen.
    if (!displayed || static_cast<uint32_t>(offset) + 2 > ScreenBytes()) {
        ++ThePc.StrayStores;
    }
    uint8_t* ram = ReachRam(segment, offset, 2);
    if (ram == nullptr) {
        return;  // no memory there: the store goes nowhere
    }
    bool changed = StoreCell(ram, offset, cell);
    if (changed && displayed && (offset & WrapMask) < ScreenBytes()) {
        NoteCellChange(offset);
    }
}

uint8_t PcModelPortIn(uint16_t port) {
    uint8_t value;
    auto queued = ThePc.QueuedPortValues.find(port);
    if (queued != ThePc.QueuedPortValues.end() && !queued->second.empty()) {
        value = queued->second.front();
        queued->second.pop_front();
    } else if (port == CgaStatusPort && ThePc.Adapter != AdapterKind::Monochrome) {
        value = NextStatusValue();
    } else {
        value = 0xFF;  // nothing answers on this port
    }
    PcEvent event = EventOf(PcEventKind::PortIn);
    event.Port = port;
    event.Value = value;
    Log(event);
    return value;
}

void PcModelPortOut(uint16_t port, uint8_t value) {
    PcEvent event = EventOf(PcEventKind::PortOut);
    event.Port = port;
    event.Value = value;
    Log(event);
    ThePc.LastPortOut[port] = value;
    // Only the CGA has the mode-control register; bit 5 is its blink enable.
    if (port == CgaModeControlPort && ThePc.Adapter == AdapterKind::Cga) {
        SetBlink((value & 0x20) != 0);
    }
}

void PcModelDisableInterrupts() {
    ThePc.InterruptsEnabled = false;
    Log(EventOf(PcEventKind::InterruptsOff));
}

void PcModelEnableInterrupts() {
    ThePc.InterruptsEnabled = true;
    Log(EventOf(PcEventKind::InterruptsOn));
}

void PcModelVideoBios(Registers& regs) {
    PcEvent event = EventOf(PcEventKind::Bios);
    event.InAX = regs.AX;
    event.InBX = regs.BX;
    event.InCX = regs.CX;
    event.InDX = regs.DX;
    AnswerVideoBios(regs);
    event.OutAX = regs.AX;
    event.OutBX = regs.BX;
    event.OutCX = regs.CX;
    event.OutDX = regs.DX;
    Log(event);
}
