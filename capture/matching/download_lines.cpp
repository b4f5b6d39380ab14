// Which names the update reads as a player's line.
#include "capture/matching/download_lines.hpp"

#include <algorithm>
#include <array>

#include "platform/core/text.hpp"

namespace tabulon::capture {
namespace {

// The letters the sections' keywords end in.
constexpr auto kKeywordEnds = [] {
  std::array<bool, 256> ends{};
  for (const SectionFormat& format : DownloadSections()) {
    ends[static_cast<unsigned char>(format.keyword.back())] = true;
  }
  return ends;
}();

// True when the update reads a line with `name` as a totals line or a section's header: the name
// upper-cased, as the update reads a line, and followed by the blanks that always come after it
// there (those that fill its columns and the one before the first figure). A name that fills all
// 15 columns before a first figure as wide as its column has one blank after it, not two: such a
// name is refused all the same, as the name alone cannot tell.
bool ReadsAsAnotherLine(std::string_view name) {
  std::array<char, kNameColumns + 2> line;
  line.fill(' ');
  std::transform(name.begin(), name.end(), line.begin(), AsciiUpper);
  return IsTotalsLine(std::string_view(line.data(), name.size())) ||
         IsSectionHeader(std::string_view(line.data(), name.size() + 2));
}

}  // namespace

bool IsReadableLineName(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kNameColumns));
  if (name.empty()) return false;
  // Upper case, with no control character and no two blanks together, the name is as the update
  // reads it; anything else is looked at closer.
  const bool plain =
      std::none_of(
          name.begin(), name.end(),
          [](char c) { return static_cast<unsigned char>(c) < ' ' || (c >= 'a' && c <= 'z'); }) &&
      name.find("  ") == std::string_view::npos;
  if (!plain) {
    const bool controls = std::any_of(name.begin(), name.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < ' '; });
    return !controls && !ReadsAsAnotherLine(name);
  }
  if (IsTotalsLine(name)) return false;
  // A header holds its keyword with two blanks after it. With no two together inside the name,
  // only a keyword that ends its last word can be followed by two (those after the name): a name
  // whose last letter ends no keyword is not put to the whole test, as this runs for every player.
  const std::size_t last = name.find_last_not_of(' ');
  if (last == std::string_view::npos) return true;
  return !kKeywordEnds[static_cast<unsigned char>(name[last])] || !ReadsAsAnotherLine(name);
}

}  // namespace tabulon::capture
