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

// Appends one Unicode character to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace tabulon
