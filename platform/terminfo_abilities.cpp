// What the terminfo description of a terminal offers, read without starting the terminal.
#include "platform/terminfo_abilities.hpp"

#include "platform/terminfo.hpp"

namespace tabulon {

TerminalAbilities AbilitiesOf(const Terminfo& description) {
  TerminalAbilities abilities;
  abilities.described = true;
  abilities.addresses_cursor = !description.String("cup").empty();
  abilities.hardcopy = description.Flag("hc");
  return abilities;
}

TerminalAbilities ReadTerminalAbilities(const std::string& term) {
  const std::optional<Terminfo> description = Terminfo::Load(term);
  return description ? AbilitiesOf(*description) : TerminalAbilities{};
}

}  // namespace tabulon
