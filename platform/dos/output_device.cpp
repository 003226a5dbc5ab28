// The output device on a real PC, through DOS file handles, and whether a
// name exists (OutputNameExists of platform/output_target.h): "LPT1" opens
// the DOS printer device, any other name a file, created or emptied. The
// channel over it (platform/output_channel.cpp) buffers file bytes and keeps
// the error state.
#include "platform/output_device.h"
#include "platform/dos/dos_calls.h"
#include "platform/output_target.h"

namespace {

constexpr uint16_t NoHandle = 0xFFFF;

uint16_t Handle = NoHandle;

// A counted name as the ASCIIZ text DOS takes.
char NameText[256];

const char* AsciizName(const char* name, uint8_t length) {
    for (uint8_t i = 0; i < length; ++i) {
        NameText[i] = name[i];
    }
    NameText[length] = '\0';
    return NameText;
}

uint16_t NearAddress(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// int 21h AX=4400h gives a handle's device information: bit 7 marks a
// device, bits 0 and 1 the console's input and output. Output to the console
// would land on the reader's own screen.
bool IsConsole(uint16_t handle) {
    DosRegisters regs = {0x4400, handle, 0, 0, false};
    DosCall(regs);
    return !regs.Carry && (regs.DX & 0x0080) != 0 && (regs.DX & 0x0003) != 0;
}

void CloseHandle(uint16_t handle) {
    DosRegisters regs = {0x3E00, handle, 0, 0, false};
    DosCall(regs);
}

}  // namespace

// A name exists when it opens for reading (AX=3D00h), read-only and hidden
// files included; a folder does not open, and the console counts as no
// file, so that both go straight to the create, which refuses them. The
// printer is always there, and is not opened here.
bool OutputNameExists(const char* name, uint8_t length) {
    if (IsPrinterName(name, length)) {
        return true;
    }
    DosRegisters regs = {0x3D00, 0, 0, NearAddress(AsciizName(name, length)), false};
    DosCall(regs);
    if (regs.Carry) {
        return false;
    }
    const bool console = IsConsole(regs.AX);
    CloseHandle(regs.AX);
    return !console;
}

// The printer device is opened for writing (AX=3D01h) as it stands; a file is
// created or emptied (AH=3Ch, normal attributes). A name that DOS opens as
// the console (CON, in any case, with any extension or path) is refused as
// a file that cannot be created; other devices (NUL, PRN, AUX) are taken.
bool OutputDeviceOpen(const char* name, uint8_t length, bool printer) {
    DosRegisters regs = {static_cast<uint16_t>(printer ? 0x3D01 : 0x3C00), 0, 0,
                         NearAddress(AsciizName(name, length)), false};
    DosCall(regs);
    if (regs.Carry) {
        return false;
    }
    if (!printer && IsConsole(regs.AX)) {
        CloseHandle(regs.AX);
        return false;
    }
    Handle = regs.AX;
    return true;
}

// int 21h AH=40h; a disk that is full takes fewer bytes than it was given.
bool OutputDeviceWrite(const uint8_t* bytes, uint16_t count) {
    DosRegisters regs = {0x4000, Handle, count, NearAddress(bytes), false};
    DosCall(regs);
    return !regs.Carry && regs.AX == count;
}

void OutputDeviceClose() {
    CloseHandle(Handle);
    Handle = NoHandle;
}

void OutputDeviceNoteWrite() {}
