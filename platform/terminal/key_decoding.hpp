// Turning what a terminal sends into PC key codes: the tables the real backend learns at start,
// the decoding of what arrives, and the rules for characters and for the Linux console's shift
// state.
//
// Nothing here reads the terminal, so the tables and the decoding can be checked without one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulon {

// A terminfo key capability (its short name, e.g. "kLFT5") and the PC key code it stands for.
struct KeyCapability {
  std::string_view name;
  int key;
};

// Every key capability the backend looks up at start, by name, in the terminal's description.
std::span<const KeyCapability> KeyCapabilities();

// A byte sequence some common terminal sends for a key, and that key's PC code.
struct KeySequence {
  std::string_view bytes;
  int key;
};

// Sequences read as keys besides those the terminal's description binds: screen's description knows
// no Ctrl+arrows, and under a wrong TERM even Home and End would arrive as loose characters.
std::span<const KeySequence> ExtraKeySequences();

// The PC key code of a typed character (a Unicode code point): control characters and ASCII
// as they are, DEL as Backspace, a line feed as Enter, anything else its code page 437 code;
// key::kNoCharacter for a character code page 437 does not have. 0 when the key is to be
// dropped (NUL, a C1 control character: no one types those).
int PcKeyOfCharacter(char32_t ch);

// The Linux console sends plain arrow sequences for Ctrl+arrows; the backend reads the
// console's shift state (bit 2 is Ctrl) and turns the plain key into its Ctrl form here.
inline constexpr int kConsoleCtrlBit = 4;
int WithConsoleShift(int key, int shift_state);

// The byte sequences a terminal sends for keys, each with its PC key code.
class KeySequences {
 public:
  // Adds a sequence unless it is known already: the key first given for it stays, so the
  // terminal's own description, added first, wins over the common sequences.
  void Add(std::string_view bytes, int key);
  // The key of the longest sequence `bytes` begins with, and that sequence's length; {0, 0}
  // when it begins with none.
  std::pair<int, std::size_t> LongestAtStart(std::string_view bytes) const;
  // Whether some sequence is longer than `bytes` and begins with them.
  bool BeginsLonger(std::string_view bytes) const;

 private:
  std::vector<std::pair<std::string, int>> sequences_;
};

// The first key in bytes a terminal sent: its PC code (0 for one to drop), the bytes it took,
// and whether it was a sequence rather than a typed character.
struct DecodedKey {
  int key = 0;
  std::size_t length = 0;
  bool from_sequence = false;
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// Decodes the first key of `pending` (not empty): the longest known sequence it begins with,
// else one character in the locale's character set. While the bytes so far could still be the
// start of a longer sequence or of a character and `more_may_come`, nullopt: wait for more.
// Once nothing more comes, what begins no key is read a character at a time (Esc, then what
// followed it, as Alt+x arrives).
std::optional<DecodedKey> DecodeKey(const KeySequences& sequences, std::string_view pending,
                                    bool more_may_come);

}  // namespace tabulon
