// What a terminal's terminfo description says of the abilities the screen cannot do without.
#include "platform/terminal/terminfo_abilities.hpp"

#include "platform/terminal/terminfo.hpp"

namespace tabulon {

TerminalAbilities AbilitiesOf(const Terminfo& description) {
  TerminalAbilities abilities;
  abilities.described = true;
  abilities.addresses_cursor = !description.String("cup").empty();
  abilities.hardcopy = description.Flag("hc");
  return abilities;
}

}  // namespace tabulon
