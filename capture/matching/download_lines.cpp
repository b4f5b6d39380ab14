// Which names the update reads as a player's line.
#include "capture/matching/download_lines.hpp"

#include <algorithm>
#include <string>

#include "platform/core/text.hpp"

namespace tabulon::capture {

bool IsReadableLineName(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kNameColumns));
  const bool controls = std::any_of(name.begin(), name.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < ' '; });
  if (name.empty() || controls) return false;
  // The update reads every line upper-cased. Blanks follow the name on its line (those that fill
  // its columns and the one before the first figure), so a name that ends in a section's keyword
  // reads as that section's header, unless it fills all 15 columns and its first figure its
  // column: refused either way, as the name alone cannot tell.
  const std::string read = UpperCase(name);
  return !IsTotalsLine(read) && !IsSectionHeader(read + "  ");
}

}  // namespace tabulon::capture
