// What the terminfo description of a terminal offers, read without starting the terminal. Kept
// apart from the curses backend because <term.h> defines a macro for every capability name.
#include "platform/terminfo_abilities.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace tabulon {

TerminalAbilities ReadTerminalAbilities(const std::string& term) {
  TerminalAbilities abilities;
  if (term.empty()) return abilities;
  // The description is loaded for a moment and let go; the library loads it afresh when the
  // terminal starts. The file descriptor is only asked for the window size, never written.
  TERMINAL* const before = cur_term;
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
    set_curterm(before);
    return abilities;
  }
  abilities.described = true;
  const char* cup = tigetstr("cup");
  // (char*)-1 is terminfo's own answer for a name that is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  abilities.addresses_cursor = cup != nullptr && cup != reinterpret_cast<char*>(-1) && *cup != 0;
  abilities.hardcopy = tigetflag("hc") > 0;
  del_curterm(set_curterm(before));
  return abilities;
}

}  // namespace tabulon
