// The BIOS and DOS services of platform/bios.h on a host: the video BIOS
// answered by the PC model, the printer status from the printer port's
// device path, and the DOS idle call as the front's wait for a key.
#include "platform/bios.h"

#include "platform/host/front.h"
#include "platform/host/pc_model.h"
#include "platform/host/printer_device.h"

void VideoBios(Registers& regs) {
    PcModelVideoBios(regs);
}

uint8_t PrinterBiosStatus(uint16_t printer) {
    return PrinterPortStatus(printer);
}

void DosIdle() {
    FrontIdle();
}
