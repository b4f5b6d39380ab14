// Code page 437, the PC's character set, and its Unicode forms.
#pragma once

#include <cstddef>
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

// The length of the valid UTF-8 character at the start of `text` (1 to 4), its code point in
// `code`; 0 when the bytes there are not one: a stray continuation byte, a sequence cut off, an
// overlong form, a surrogate, or a code point past U+10FFFF.
std::size_t Utf8Character(std::string_view text, char32_t& code);

// Appends one Unicode character to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace tabulon
