// What the terminfo description of a terminal offers, read without starting the terminal.
#pragma once

#include <string>

#include "platform/terminal_look.hpp"

namespace tabulon {

class Terminfo;

// The abilities of a description that was found.
TerminalAbilities AbilitiesOf(const Terminfo& description);

// The abilities of the description named `term` ("": none is named). Nothing is sent to any
// terminal; a description that cannot be found reads as not described.
TerminalAbilities ReadTerminalAbilities(const std::string& term);

}  // namespace tabulon
