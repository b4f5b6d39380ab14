// The teams of today's statistics, by abbreviation, as the NFL teams of Tabulon's team table:
// each modern franchise is the team of the table it descends from (the Arizona Cardinals are the
// Phoenix Cardinals, the Tennessee Titans the Houston Oilers). Baltimore, Carolina, Houston and
// Jacksonville have no counterpart unless the user maps them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulon::capture {

class Franchises {
 public:
  Franchises();  // the franchise lineage

  // Maps `abbreviation` (any letter case) to the team of the table named `team_name` (any
  // letter case), replacing what it mapped to. Throws CaptureError for a name not in the table.
  void Map(std::string_view abbreviation, std::string_view team_name);

  // The table's number (1-28) for an abbreviation, in any letter case; 0 when it has none.
  int TeamOf(std::string_view abbreviation) const;

 private:
  std::vector<std::pair<std::string, int>> teams_;  // upper-case abbreviation, team number
};

// The team table's number (1-28) of a team named as the table names it, in any letter case and
// with blanks around it; 0 for a name not in the table.
int TeamNumberOf(std::string_view team_name);

// "ABBR=TEAM NAME" as given to --team, split at the first '='. Throws CaptureError when either
// side is empty.
std::pair<std::string, std::string> SplitTeamOption(std::string_view option);

}  // namespace tabulon::capture
