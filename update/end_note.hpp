// The plain line Tabulon leaves on standard error when it ends with a message of its own: the
// screen's words are the PC's, so this line says where it looked, for a user who started it in
// the wrong directory or typed a name it could not find.
#pragma once

#include <string>
#include <string_view>

#include "update/update_core.hpp"

namespace tabulon {

// "tabulon: WHAT: looked for NAME in DIRECTORY", with `file` split into its last part and the
// absolute directory it was looked for in. Like every line for standard error, it is made
// terminal-safe where it is written (platform/terminal_safe.hpp).
std::string LookedForNote(std::string_view what, const std::string& file);

// "tabulon: can't find Atlanta Falcons in the first LINES lines of FILE", FILE made absolute.
std::string NoFirstTeamNote(const std::string& file, int lines);

// The line left at the end of a run whose update completed, however the run ended after it:
// "tabulon: week 5 applied; 4 starters not updated, listed in problem.prn", or "every starter
// updated", or why the report was not written.
std::string AppliedNote(const UpdateResult& result);

}  // namespace tabulon
