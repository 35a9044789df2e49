#pragma once
// The handheld's key codes, as its key messages carry them. Letters and digits are their upper-case
// character codes ('A', '0'); the application buttons have codes of their own.

namespace quillet::keycode {

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kAction = 134; // the Action key beside the direction pad
constexpr int kButtonA = 0xC1;
constexpr int kButtonB = 0xC2;
constexpr int kButtonC = 0xC3;
constexpr int kButtonStart = 0xC4;
// Punctuation keys of a hardware keyboard, by where they sit on it (not by the character they type).
constexpr int kPlusKey = 0xBB; // "=" and "+"
constexpr int kMinusKey = 0xBD;
constexpr int kPeriodKey = 0xBE;
constexpr int kSlashKey = 0xBF;

} // namespace quillet::keycode
