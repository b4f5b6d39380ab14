// Which names the update reads as a player's line.
#include "capture/matching/download_lines.hpp"

#include <algorithm>

namespace tabulon::capture {

bool IsReadableLineName(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kNameColumns));
  const bool controls = std::any_of(name.begin(), name.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < ' '; });
  return !name.empty() && !controls && !IsTotalsLine(name);
}

}  // namespace tabulon::capture
