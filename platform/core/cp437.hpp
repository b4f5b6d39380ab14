// Code page 437, the PC's character set, and its Unicode forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

// The Unicode form of a code page 437 code, the control range included (4 is ♦, 16 is ►).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a Unicode character, or -1 when the code page has none.
int UnicodeToCp437(char32_t ch);

// Code page 437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view text);

// A name as the file system holds it (UTF-8, or whatever bytes it was given) as the text screen
// shows it: each character code page 437 holds as its code, and '?' for a character it does
// not hold, for a control character and for each byte that begins no valid UTF-8 character.
std::string ShownInCp437(std::string_view name);

// Appends one Unicode character to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace tabulon
