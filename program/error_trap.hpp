// The one place unexpected failures end up: a red window with the error number and its friendly
// text, or a request to report the error.
#pragma once

#include <string>

#include "program/context.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// The nine lines of the error window for error number `number`, with the file it concerns (as
// the user knows it; none when empty) on the window's empty line, its end kept when too long,
// and why the file may not be used, where the error's text alone does not say, on the line
// under it (for an error with a text of its own).
LineList ErrorTrapLines(int number, const std::string& file = "", const std::string& why = "");

// Shows the error window, waits for a key, then leaves page 0 on display and cleared.
void ShowErrorTrap(ProgramContext& context, int number, const std::string& file = "",
                   const std::string& why = "");

}  // namespace tabulon
