// Turning what a terminal sends into PC key codes: the tables the real backend binds at start
// and the rules for characters and for the Linux console's shift state.
//
// Nothing here calls the terminal library, so the tables can be checked without a terminal.
#pragma once

#include <span>
#include <string_view>
#include <unordered_map>

namespace tabulon {

// A terminfo key capability (its short name, e.g. "kLFT5") and the PC key code it stands for.
struct KeyCapability {
  std::string_view name;
  int key;
};

// Every key capability the backend looks up at start. The terminal library gives each one
// present in the terminal's description its own code, which differs from one description to
// another (Ctrl+Left is 553 under tmux-256color, 550 under xterm-256color), so codes are only
// ever learnt by name.
std::span<const KeyCapability> KeyCapabilities();

// A byte sequence some common terminal sends for a key, and that key's PC code.
struct KeySequence {
  std::string_view bytes;
  int key;
};

// Sequences taught to the terminal library when the terminal's description does not already
// bind them: screen's description knows no Ctrl+arrows, and under a wrong TERM even Home and
// End would arrive as loose characters.
std::span<const KeySequence> ExtraKeySequences();

// The PC key code of a typed character (a Unicode code point): control characters and ASCII
// as they are, DEL as Backspace, a line feed as Enter, anything else its code page 437 code. 0 when
// the key is to be dropped (NUL, or a character code page 437 does not have).
int PcKeyOfCharacter(char32_t ch);

// The Linux console sends plain arrow sequences for Ctrl+arrows; the backend reads the
// console's shift state (bit 2 is Ctrl) and turns the plain key into its Ctrl form here.
inline constexpr int kConsoleCtrlBit = 4;
int WithConsoleShift(int key, int shift_state);

// The terminal library's key codes, as learnt at start, mapped to PC key codes.
class KeyMap {
 public:
  void Bind(int library_code, int key) { keys_.emplace(library_code, key); }
  // The PC key code, or 0 for a code nothing was bound to.
  int Find(int library_code) const;
  bool Knows(int library_code) const { return keys_.contains(library_code); }

 private:
  std::unordered_map<int, int> keys_;
};

}  // namespace tabulon
