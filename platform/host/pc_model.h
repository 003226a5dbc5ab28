// The PC model: what a PC with a text-mode adapter would hold, for hosts
// without one. Video RAM at B000h/B800h, the BIOS video mode and adapter kind,
// the int 10h functions the reader uses, ports 3DAh and 3D8h, the BIOS cursor
// of page 0 and its shape, and the blink/intensity switch. A front drives it;
// the console services and the direct video stores work on it.
#pragma once

#include <cstdint>

#include "platform/video.h"

enum class AdapterKind : uint8_t { Monochrome, Cga, Ega, Vga };

constexpr uint32_t VideoRamBytes = 32768;
// As many 80-column rows as one video RAM holds.
constexpr uint8_t MaxScreenRows = VideoRamBytes / 160;

// Starts a fresh PC (rows kept within 1..MaxScreenRows): every cell a space
// in 07h, cursor at the top left with the adapter's normal shape, blinking on.
// Video mode 7 for a monochrome adapter and 3 otherwise, unless `videoMode`
// names another (0xFF: default).
void PcModelReset(AdapterKind adapter, uint8_t rows, uint8_t videoMode = 0xFF);

AdapterKind PcModelAdapter();
uint8_t PcModelRows();

// A host display can change its size while the program runs, which a PC's
// never does. The front tells the model the rows its display has now (kept
// within SmallestDisplayRows..MaxScreenRows); the screen keeps its rows until
// the console takes the new count on (PcModelAdoptDisplayRows), which the
// reader asks for only at its page. Video RAM keeps its bytes either way.
constexpr uint8_t SmallestDisplayRows = 24;
void PcModelSetDisplayRows(uint8_t rows);
// Takes on the count set since the last call, if any; true when the rows
// changed. The BIOS cursor is kept inside the screen.
bool PcModelAdoptDisplayRows();

uint8_t PcModelVideoMode();
// Sets the BIOS video mode as int 10h AH=00h would (clears the screen).
void PcModelSetVideoMode(uint8_t mode);
// The segment the adapter displays: B000h in mode 7, B800h otherwise.
uint16_t PcModelDisplaySegment();

// A cell of the displayed screen, 1-based: character low byte, attribute high.
uint16_t PcModelCell(uint8_t column, uint8_t row);
void PcModelSetCell(uint8_t column, uint8_t row, uint16_t cell);
// Columns left..right of a displayed row, 1-based, as PcModelSetCell would
// leave them: copied from another row, or all set to one cell.
void PcModelCopyRowCells(uint8_t fromRow, uint8_t toRow, uint8_t left, uint8_t right);
void PcModelFillRowCells(uint8_t row, uint8_t left, uint8_t right, uint16_t cell);
// The raw video RAM of a segment (B000h or B800h), VideoRamBytes long.
const uint8_t* PcModelVideoRam(uint16_t segment);
// The displayed video RAM for reading the screen: its first rows x 160 bytes
// hold what the screen shows (the rest of a RAM just reset may not be blank
// yet).
const uint8_t* PcModelScreenRam();

// The BIOS cursor of page 0, 0-based as the BIOS keeps it.
uint8_t PcModelCursorColumn0();
uint8_t PcModelCursorRow0();
void PcModelSetCursor0(uint8_t column0, uint8_t row0);
// The cursor shape (int 10h AH=01h). Hidden when start > end or start bit 5 set
// or start beyond the character cell.
uint8_t PcModelCursorStart();
uint8_t PcModelCursorEnd();
bool PcModelCursorVisible();

// True while attribute bit 7 means blink; false once switched to intensity
// (int 10h AX=1003h BL=0, or port 3D8h without bit 5 on a CGA).
bool PcModelBlinkEnabled();

// The processor's interrupt flag as DisableInterrupts/EnableInterrupts left it.
bool PcModelInterruptsEnabled();

// Counts every change of what the screen shows (cells, cursor, shape, blink):
// a front repaints only when it moved.
uint32_t PcModelScreenGeneration();

// The rows (1-based, up to PcModelRows) whose cells changed since a front
// last took them: `changed[row - 1]` is set for each, and the marks are
// cleared. A new mode, a reset or a new row count marks every row. Where a changed row now
// holds, all 80 columns of it, what another row held when the marks were
// last taken (the console moved it), `movedFrom[row - 1]` names that row
// (0-based); NoRowMoved elsewhere. `movedFrom` may be null.
constexpr uint8_t NoRowMoved = 0xFF;
void PcModelTakeChangedRows(bool* changed, uint8_t rows, uint8_t* movedFrom = nullptr);

// The event log of the hardware the reader touches directly, for tests.
enum class PcEventKind : uint8_t { VideoStore, PortIn, PortOut, InterruptsOff, InterruptsOn, Bios };
struct PcEvent {
    PcEventKind Kind;
    uint16_t Port;                        // PortIn / PortOut
    uint16_t Segment;                     // VideoStore
    uint16_t Offset;                      // VideoStore
    uint16_t Value;                       // the cell stored, or the port byte
    uint16_t InAX, InBX, InCX, InDX;      // Bios, registers at the call
    uint16_t OutAX, OutBX, OutCX, OutDX;  // Bios, registers on return
};
// Logging is off after PcModelReset; tests switch it on.
void PcModelSetLogging(bool on);
uint32_t PcModelEventCount();
const PcEvent& PcModelEvent(uint32_t index);
void PcModelClearEvents();

// Values the next reads of a port return, in order, before the model's own
// cycle takes over again (3DAh cycles through display, horizontal retrace and,
// now and then, vertical retrace).
void PcModelQueuePortValues(uint16_t port, const uint8_t* values, uint32_t count);
// The last byte written to a port (0 when never written).
uint8_t PcModelLastPortOut(uint16_t port);

// Stores that fell outside the displayed segment or were wrapped into it.
uint32_t PcModelStrayStores();

// What platform/video.h and the video BIOS of platform/bios.h do on a host
// (video.cpp and bios.cpp call these): a store into either video RAM, the
// ports 3DAh and 3D8h, the interrupt flag and int 10h, each logged as an event
// while logging is on.
void PcModelVideoStore(uint16_t segment, uint16_t offset, uint16_t cell);
uint8_t PcModelPortIn(uint16_t port);
void PcModelPortOut(uint16_t port, uint8_t value);
void PcModelDisableInterrupts();
void PcModelEnableInterrupts();
struct Registers;
void PcModelVideoBios(Registers& regs);
