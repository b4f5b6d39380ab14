// Lines for standard error made safe for the terminal that shows them: a name read from a league
// file or typed by the user may hold an escape sequence, a bell or a carriage return, and a line
// that passes them on would move the cursor, recolour or retitle the user's terminal, or hide
// what it says.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// `text` with every control character, and every byte that is not part of a character the
// user's character set (LC_CTYPE) can print, written as a \x escape of two hex digits: ESC is
// \x1b, a bell \x07, a carriage return \x0d. Printable characters, UTF-8 ones in a UTF-8 locale
// included, pass unchanged.
std::string TerminalSafe(std::string_view text);

// Writes `line`, made terminal-safe, and a line end on standard error. Every line the programs
// leave there goes through here.
void SayOnStandardError(std::string_view line);

}  // namespace tabulon
