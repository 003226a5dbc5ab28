// The scan codes of the PC keyboard that the console's ReadCharacter gives
// after the 0 of an extended key: the one table the reader's key handling
// and the host fronts that produce the keys both use.
#pragma once

#include <stdint.h>

// The typed characters the reader gives a meaning of their own.
constexpr uint8_t BackspaceKey = 8;
constexpr uint8_t EnterKey = 13;
// ESC, character 27: the Esc key, and the first byte of every printer command.
constexpr uint8_t EscKey = 27;
constexpr uint8_t SpaceKey = 32;

namespace ScanCode {

// Ten function keys in a row from each first one: F1..F10 plain, with
// Shift, with Ctrl and with Alt. F11 and F12 stand apart.
constexpr uint8_t F1 = 0x3B;
constexpr uint8_t ShiftF1 = 0x54;
constexpr uint8_t CtrlF1 = 0x5E;
constexpr uint8_t AltF1 = 0x68;
constexpr uint8_t F11 = 0x85;
constexpr uint8_t F12 = 0x86;
constexpr uint8_t ShiftF11 = 0x87;
constexpr uint8_t CtrlF11 = 0x89;
constexpr uint8_t AltF11 = 0x8B;

// The function keys the reader acts on, by name.
constexpr uint8_t ShiftF3 = ShiftF1 + 2;
constexpr uint8_t ShiftF5 = ShiftF1 + 4;
constexpr uint8_t ShiftF6 = ShiftF1 + 5;
constexpr uint8_t ShiftF7 = ShiftF1 + 6;
constexpr uint8_t CtrlF10 = CtrlF1 + 9;
constexpr uint8_t AltF2 = AltF1 + 1;
constexpr uint8_t AltF7 = AltF1 + 6;
constexpr uint8_t AltF8 = AltF1 + 7;
constexpr uint8_t AltF9 = AltF1 + 8;
constexpr uint8_t AltF10 = AltF1 + 9;

// The cursor block, plain and with Ctrl or Alt (Shift gives the plain code).
constexpr uint8_t Home = 0x47;
constexpr uint8_t Up = 0x48;
constexpr uint8_t PgUp = 0x49;
constexpr uint8_t Left = 0x4B;
constexpr uint8_t Right = 0x4D;
constexpr uint8_t End = 0x4F;
constexpr uint8_t Down = 0x50;
constexpr uint8_t PgDn = 0x51;
constexpr uint8_t Ins = 0x52;
constexpr uint8_t Del = 0x53;
constexpr uint8_t CtrlLeft = 0x73;
constexpr uint8_t CtrlRight = 0x74;
constexpr uint8_t CtrlEnd = 0x75;
constexpr uint8_t CtrlPgDn = 0x76;
constexpr uint8_t CtrlHome = 0x77;
constexpr uint8_t CtrlPgUp = 0x84;
constexpr uint8_t CtrlUp = 0x8D;
constexpr uint8_t CtrlDown = 0x91;
constexpr uint8_t CtrlIns = 0x92;
constexpr uint8_t CtrlDel = 0x93;
constexpr uint8_t AltHome = 0x97;
constexpr uint8_t AltUp = 0x98;
constexpr uint8_t AltPgUp = 0x99;
constexpr uint8_t AltLeft = 0x9B;
constexpr uint8_t AltRight = 0x9D;
constexpr uint8_t AltEnd = 0x9F;
constexpr uint8_t AltDown = 0xA0;
constexpr uint8_t AltPgDn = 0xA1;
constexpr uint8_t AltIns = 0xA2;
constexpr uint8_t AltDel = 0xA3;

// Alt with the digit row: Alt-1..Alt-9, then Alt-0, Alt-- and Alt-=.
constexpr uint8_t Alt1 = 0x78;
constexpr uint8_t Alt2 = Alt1 + 1;
constexpr uint8_t Alt4 = Alt1 + 3;
constexpr uint8_t Alt5 = Alt1 + 4;
constexpr uint8_t Alt6 = Alt1 + 5;
constexpr uint8_t Alt7 = Alt1 + 6;
constexpr uint8_t Alt8 = Alt1 + 7;
constexpr uint8_t Alt9 = Alt1 + 8;
constexpr uint8_t Alt0 = 0x81;
constexpr uint8_t AltMinus = 0x82;
constexpr uint8_t AltEquals = 0x83;

// Alt with a letter: the code is the key's place on the keyboard, counted
// from the first key of its row (Q, A, Z).
constexpr uint8_t AltQ = 0x10;
constexpr uint8_t AltA = 0x1E;
constexpr uint8_t AltD = 0x20;
constexpr uint8_t AltZ = 0x2C;

// Alt with the other keys of the typing block, and Shift-Tab.
constexpr uint8_t AltBackspace = 0x0E;
constexpr uint8_t ShiftTab = 0x0F;
constexpr uint8_t AltLeftBracket = 0x1A;
constexpr uint8_t AltRightBracket = 0x1B;
constexpr uint8_t AltEnter = 0x1C;
constexpr uint8_t AltSemicolon = 0x27;
constexpr uint8_t AltQuote = 0x28;
constexpr uint8_t AltBackquote = 0x29;
constexpr uint8_t AltBackslash = 0x2B;
constexpr uint8_t AltComma = 0x33;
constexpr uint8_t AltPeriod = 0x34;
constexpr uint8_t AltSlash = 0x35;
constexpr uint8_t AltTab = 0xA5;

}  // namespace ScanCode
