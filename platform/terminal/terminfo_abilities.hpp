// What a terminal's name and terminfo description say of it: whether it can show the screen at
// all, what the display draws with, and the byte sequences of its keys.
#pragma once

#include <string_view>

#include "platform/terminal/key_decoding.hpp"
#include "platform/terminal/terminal_look.hpp"
#include "platform/terminal/tty_display.hpp"

namespace tabulon {

class Terminfo;

// The abilities of a description that was found.
TerminalAbilities AbilitiesOf(const Terminfo& description);

// The Linux console, by its descriptions' names ("linux", "linux-16color"...).
bool IsLinuxConsoleName(std::string_view term);

// Whether the terminal `term` may be asked to resize its window: never inside tmux or screen
// (`tmux` and `sty` are the values of $TMUX and $STY, null when unset, or TERM names one of
// them), where the request would reach the window that holds every pane or be taken as the
// multiplexer's own resize, nor on the Linux console, whose size is the display's.
bool MayAskForWindowSize(std::string_view term, const char* tmux, const char* sty);

// What the display needs of the terminal `term` described by `description`, its glyphs drawn
// as Unicode when `unicode` (the user's character set is UTF-8).
DisplayAbilities DisplayAbilitiesOf(const Terminfo& description, std::string_view term,
                                    bool unicode);

// The sequences the terminal's keys send: those its description binds, then the common ones it
// does not name.
KeySequences KeySequencesOf(const Terminfo& description);

}  // namespace tabulon
