// The output device in the page: a file job's bytes become a download under
// the name typed at the prompt, the printer's (LPT1) a printed page laid out
// from its control codes, with its raw bytes to download too. The page holds
// no files, so no name exists before a job writes it in this run.
#include "platform/output_device.h"
#include "platform/output_target.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"

bool OutputNameExists(const char* name, uint8_t length) {
    return IsPrinterName(name, length) || PageNameExists(name, length) != 0;
}

bool OutputDeviceOpen(const char* name, uint8_t length, bool printer) {
    return PageOutputOpen(name, length, printer ? 1 : 0) != 0;
}

bool OutputDeviceWrite(const uint8_t* bytes, uint16_t count) {
    return PageOutputWrite(bytes, count) != 0;
}

void OutputDeviceClose() {
    PageOutputClose();
}

void OutputDeviceNoteWrite() {
    ConsoleNoteOutput();
}
