// The lines a download file is to carry, as the matching chooses them: one per player found, in
// his NFL team's block, under the name the update looks for.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "capture/reading/figures.hpp"
#include "league/tables.hpp"
#include "update/core/download_format.hpp"

namespace tabulon::capture {

// True when the update will read a line carrying `name` (its first kNameColumns characters) as a
// player's line: a name is not empty, holds no control character (a line end or Ctrl-Z would break
// the file), does not hold TEAM without a comma (the update would take it for a totals line), and
// with the blanks after it is no section's header ("BOB,RECEIVING").
bool IsReadableLineName(std::string_view name);

// One player's line in each section marked.
struct DownloadLine {
  std::string name;  // code page 437; the first 15 characters are written
  Figures figures{};
  std::array<bool, kSectionCount> sections{};  // by Section
};

// The lines of each NFL team's block, by TeamName number (entry 0 is never written).
using TeamLines = std::array<std::vector<DownloadLine>, kTeamCount + 1>;

}  // namespace tabulon::capture
