// Numbers for texts, in the order they are first met: the lookup a season's sums make once a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::capture {

// Gives each text met a number, 0, 1, 2 and on, the same every time the text comes again. A row
// of a statistics file is looked up here by its player and its team, so the table is built for
// that: open addressing in a power-of-two table whose slots hold a text's length and its first
// and last eight bytes beside its number. A player id or a team abbreviation is at most sixteen
// bytes, which those bytes hold whole, so such a lookup is two loads of the text, a multiply for
// its hash and nearly always one slot looked at, with no call and no text kept elsewhere read.
class TextIndex {
 public:
  // The number of `text`; a text not met before is given the next one.
  std::size_t NumberOf(std::string_view text);

  // How many texts have numbers.
  std::size_t Size() const { return count_; }

 private:
  // A text's length and two words of its bytes: all of them for a text of up to sixteen bytes.
  struct Key {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::size_t length = 0;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key;
    std::uint32_t hash = 0;
    std::uint32_t number = kEmpty;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr std::size_t kWholeInKey = 16;  // the longest text a key holds whole

  static Key KeyOf(std::string_view text);
  static std::uint32_t HashOf(const Key& key, std::string_view text);
  bool SameText(const Slot& slot, std::string_view text) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::vector<std::string> long_texts_;  // by number, only those longer than a key holds whole
};

}  // namespace tabulon::capture
