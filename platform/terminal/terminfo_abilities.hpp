// What a terminal's terminfo description says of the abilities the screen cannot do without.
#pragma once

#include "platform/terminal/terminal_look.hpp"

namespace tabulon {

class Terminfo;

// The abilities of a description that was found.
TerminalAbilities AbilitiesOf(const Terminfo& description);

}  // namespace tabulon
