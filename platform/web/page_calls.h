// What the page's script gives the module: the calls the web target makes
// into the browser. Two of them wait (PageWaitForKey, PageSleep): the module
// unwinds to the browser there and is resumed by a key event or a timer, so
// that a reader waiting for a key keeps no thread busy.
#pragma once

#include <stdint.h>

#define PAGE_CALL(name) __attribute__((import_module("page"), import_name(#name)))

// Why the module waits for a key: the DOS idle call, a key test that found
// nothing, a key read.
enum PageWaitReason : uint32_t { WaitAtIdle = 0, WaitAtPoll = 1, WaitAtRead = 2 };

extern "C" {

// Waits until a key comes, Ctrl-Break is asked for or the page's rows
// change; when the page paces a test script, until the script goes on.
PAGE_CALL(wait_for_key) void PageWaitForKey(uint32_t reason);
// Waits the given milliseconds on the browser's timer.
PAGE_CALL(sleep) void PageSleep(uint32_t milliseconds);

// The keys typed and not yet read: BIOS key words, scan code high and
// character low.
PAGE_CALL(key_count) uint32_t PageKeyCount();
PAGE_CALL(take_key) uint32_t PageTakeKey();
PAGE_CALL(break_requested) uint32_t PageBreakRequested();
// True when a test script paces the keys: every key test that finds none
// hands control to the page.
PAGE_CALL(paced) uint32_t PagePaced();
PAGE_CALL(bell) void PageBell();
// The rows the page's setting asks for: 25, 43 or 50.
PAGE_CALL(rows_wanted) uint32_t PageRowsWanted();

// The command line, from the page's address.
PAGE_CALL(param_count) uint32_t PageParamCount();
// Copies parameter `index` (from 1) into `buffer` (room for 255 bytes);
// returns its length.
PAGE_CALL(param) uint32_t PageParam(uint32_t index, char* buffer);

// A print job's output: a download for a file, a printed page for LPT1.
PAGE_CALL(output_open) uint32_t PageOutputOpen(const char* name, uint32_t length, uint32_t printer);
PAGE_CALL(output_write) uint32_t PageOutputWrite(const uint8_t* bytes, uint32_t count);
PAGE_CALL(output_close) void PageOutputClose();
PAGE_CALL(name_exists) uint32_t PageNameExists(const char* name, uint32_t length);

// The program has ended with `code`; the page shows the screen as it was
// left and offers to start again.
PAGE_CALL(exit) void PageExit(uint32_t code);

}  // extern "C"
