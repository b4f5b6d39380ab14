// Lines for standard error made safe for the terminal that shows them: a name read from a league
// file, a statistics file, a register edited by hand or a server's answer may hold an escape
// sequence, a bell or a carriage return, and a line that passes them on would move the cursor,
// recolour or retitle the user's terminal, or hide what it says.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace tabulon {

// `text` with every control character (C0, DEL and C1), every character that turns the text's
// direction or breaks its line without being a control (the bidirectional marks, embeddings,
// overrides and isolates, U+2028 and U+2029) and every byte that is not part of a valid UTF-8
// character written as \x escapes of two hex digits, one a byte: ESC is \x1b, a bell \x07, a
// carriage return \x0d, the one-character CSI U+009B \xc2\x9b. Every other UTF-8 character
// passes as it is, whatever the locale: names stay readable in the C locale of a cron job, and
// a terminal that cannot show a character shows a stand-in, never takes it as a command.
std::string TerminalSafe(std::string_view text);

// TerminalSafe for each line of `text`, its line feeds kept as they are: a report of many lines.
std::string TerminalSafeLines(std::string_view text);

// Writes `line`, made terminal-safe, and a line end on standard error. Every line the programs
// leave there goes through here, or through SayOn where the run is given a stream.
void SayOnStandardError(std::string_view line);

// Writes `line`, made terminal-safe, and a line end on `err`.
void SayOn(std::ostream& err, std::string_view line);

}  // namespace tabulon
