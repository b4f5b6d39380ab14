// The text index: linear probing in a table kept at most half full.
#include "capture/text_index.hpp"

#include <functional>
#include <utility>

namespace tabulon::capture {
namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

std::size_t TextIndex::NumberOf(std::string_view text) {
  // Grows before probing, so texts stay at most half the slots and the probe loop always finds an
  // empty slot to stop at: the first call makes 64 slots, and the 33rd text doubles them to 128.
  if (2 * (texts_.size() + 1) > slots_.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>{}(text);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.number == kEmpty) {
      slot = Slot{hash, texts_.size()};
      texts_.emplace_back(text);
      return slot.number;
    }
    // The stored hash is compared first, so texts are compared almost only when they match.
    if (slot.hash == hash && texts_[slot.number] == text) return slot.number;
  }
}

std::size_t TextIndex::Place(std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].number != kEmpty) at = (at + 1) & mask;
  return at;
}

void TextIndex::Grow() {
  const std::size_t size = slots_.empty() ? kFirstSlots : 2 * slots_.size();
  const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
  for (const Slot& slot : old) {
    // Slots move by their kept hash, and the texts are distinct, so no text is compared here.
    if (slot.number != kEmpty) slots_[Place(slot.hash)] = slot;
  }
}

}  // namespace tabulon::capture
