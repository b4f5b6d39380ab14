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
// that: open addressing in a power-of-two table with each text's hash code kept beside its
// number, so a lookup is one hash, a mask and nearly always one comparison of texts, where a
// std::unordered_map divides by a prime and follows list nodes once or twice a lookup.
class TextIndex {
 public:
  // The number of `text`; a text not met before is given the next one.
  std::size_t NumberOf(std::string_view text);

  // How many texts have numbers.
  std::size_t Size() const { return texts_.size(); }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t number = kEmpty;
  };
  static constexpr std::size_t kEmpty = SIZE_MAX;

  void Grow();
  std::size_t Place(std::size_t hash) const;  // the first empty slot from the hash's own

  std::vector<Slot> slots_;
  std::vector<std::string> texts_;  // by number
};

}  // namespace tabulon::capture
