// The text index: linear probing in a table kept at most half full.
#include "capture/reading/text_index.hpp"

#include <cstring>
#include <functional>
#include <utility>

namespace tabulon::capture {
namespace {

constexpr std::size_t kFirstSlots = 64;

// The bytes are only compared and hashed within this run, so the machine's own byte order does.
std::uint64_t Load8(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t Load4(const char* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t Byte(char c) { return static_cast<unsigned char>(c); }

// Every bit of the three spread over the top half of one word, which a slot's number is
// taken from.
std::uint32_t Mix(std::uint64_t head, std::uint64_t tail, std::uint64_t length) {
  std::uint64_t hash = (head ^ length) * 0x9E3779B97F4A7C15;
  hash ^= (tail + length) * 0xC2B2AE3D27D4EB4F;
  hash ^= hash >> 29;
  hash *= 0x165667B19E3779F9;
  return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

// Two words that between them hold every byte of a text of up to sixteen bytes, read without
// looking past its end: overlapping where the text is shorter than the two words.
TextIndex::Key TextIndex::KeyOf(std::string_view text) {
  const char* const at = text.data();
  const std::size_t length = text.size();
  if (length >= 8) return Key{Load8(at), Load8(at + length - 8), length};
  if (length >= 4) return Key{Load4(at), Load4(at + length - 4), length};
  if (length > 0) {
    return Key{Byte(at[0]) | Byte(at[length / 2]) << 8 | Byte(at[length - 1]) << 16, 0, length};
  }
  return Key{};
}

std::uint32_t TextIndex::HashOf(const Key& key, std::string_view text) {
  if (text.size() <= kWholeInKey) return Mix(key.head, key.tail, key.length);
  // A longer text (a name and a team where a file has no player ids) by all its bytes.
  return Mix(std::hash<std::string_view>{}(text), key.tail, key.length);
}

bool TextIndex::SameText(const Slot& slot, std::string_view text) const {
  return text.size() <= kWholeInKey || long_texts_[slot.number] == text;
}

std::size_t TextIndex::NumberOf(std::string_view text) {
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const Key key = KeyOf(text);
  const std::uint32_t hash = HashOf(key, text);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.number == kEmpty) {
      slot = Slot{key, hash, static_cast<std::uint32_t>(count_++)};
      if (text.size() > kWholeInKey) {
        long_texts_.resize(count_);
        long_texts_.back().assign(text);
      }
      return slot.number;
    }
    if (slot.hash == hash && slot.key == key && SameText(slot, text)) return slot.number;
  }
}

void TextIndex::Grow() {
  const std::size_t size = slots_.empty() ? kFirstSlots : 2 * slots_.size();
  const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
  const std::size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.number == kEmpty) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].number != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace tabulon::capture
