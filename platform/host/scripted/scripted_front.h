// The scripted front, for tests: keys from a script, a virtual clock, every
// cell, the cursor and the logs of the PC model open to inspection. A run
// ends when the program exits or asks for a key after its script is used up.
#pragma once

#include <cstdint>

#include "platform/host/pc_model.h"

// A fresh PC of the given adapter and rows, an empty script, the clock at 0,
// no command-line parameters.
void ScriptReset(AdapterKind adapter, uint8_t rows, uint8_t videoMode = 0xFF);

// Command-line parameters (without the program's name).
void ScriptSetParams(int count, const char* const* params);

// Keys arrive one at a time: each becomes available once the program has
// waited for a key (found none waiting) after the one before was read.
void ScriptKey(uint8_t code);
void ScriptExtendedKey(uint8_t scanCode);
void ScriptText(const char* keys);  // one ScriptKey per character
// The display changes to `rows` rows (PcModelSetDisplayRows) where a key
// would be pressed: once the program finds no key waiting, as a step of its
// own before the keys scripted after it.
void ScriptResize(uint8_t rows);
// Keys typed ahead: released together, as one burst.
void ScriptBeginTypeAhead();
void ScriptEndTypeAhead();

// Returned: the entry came back without ending the program.
enum class ScriptEnd : uint8_t { Exited, KeysUsedUp, Returned };
struct ScriptOutcome {
    ScriptEnd End;
    uint8_t ExitCode;  // when Exited
};
// Runs `entry` (the program's RunProgram by default) until it exits or runs
// out of keys.
ScriptOutcome ScriptRun(void (*entry)() = nullptr);

// Asks for Ctrl-Break before the next key read or console text output.
void ScriptRequestBreak();
// Takes the Ctrl-Break asked for back, with the console and the PC model
// left as they are (no reset).
void ScriptWithdrawBreak();
// Asks for Ctrl-Break once every scripted key has been read and the program
// has then tested `keyTests` times whether a key is waiting (a print job
// tests once before each character).
void ScriptRequestBreakAfter(uint32_t keyTests);

// Virtual milliseconds: delays and waits advance it, nothing else does.
uint32_t ScriptClock();
// How many bells, and all console text written (not the direct stores).
uint32_t ScriptBellCount();
const char* ScriptConsoleText();
uint32_t ScriptConsoleTextLength();
// Keys left unread in the script.
uint32_t ScriptKeysLeft();

// Screen access, 1-based.
uint8_t ScreenChar(uint8_t column, uint8_t row);
uint8_t ScreenAttr(uint8_t column, uint8_t row);
// `length` characters of a row from `column`, into `out` (NUL-terminated).
void ScreenText(uint8_t column, uint8_t row, uint8_t length, char* out);
