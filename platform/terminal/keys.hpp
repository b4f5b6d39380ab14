// PC key codes: a character key gives its code page 437 code, an extended key 256 times its
// scan code, and 0 means no key.
#pragma once

namespace tabulon::key {

inline constexpr int kNone = 0;
inline constexpr int kCtrlC = 3;
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlQ = 17;
inline constexpr int kCtrlS = 19;
inline constexpr int kCtrlY = 25;
inline constexpr int kEsc = 27;

constexpr int Extended(int scan_code) { return scan_code * 256; }

inline constexpr int kF1 = Extended(59);  // F1-F10 are scan codes 59-68
inline constexpr int kHome = Extended(71);
inline constexpr int kUp = Extended(72);
inline constexpr int kPageUp = Extended(73);
inline constexpr int kLeft = Extended(75);
inline constexpr int kRight = Extended(77);
inline constexpr int kEnd = Extended(79);
inline constexpr int kDown = Extended(80);
inline constexpr int kPageDown = Extended(81);
inline constexpr int kInsert = Extended(82);
inline constexpr int kDelete = Extended(83);
inline constexpr int kCtrlLeft = Extended(115);
inline constexpr int kCtrlRight = Extended(116);
inline constexpr int kF11 = Extended(133);
inline constexpr int kF12 = Extended(134);
// A character typed that code page 437 does not hold. No PC key gives this code (scan code 255
// is the keyboard's own report of a key it cannot tell), so every prompt refuses it as it
// refuses any key it has no use for: the field with its error tune.
inline constexpr int kNoCharacter = Extended(255);

}  // namespace tabulon::key
