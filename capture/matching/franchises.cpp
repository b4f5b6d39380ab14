// The franchise lineage from today's team abbreviations to the team table.
#include "capture/matching/franchises.hpp"

#include "capture/reading/capture_error.hpp"
#include "league/tables.hpp"
#include "platform/core/text.hpp"

namespace tabulon::capture {
namespace {

struct Lineage {
  std::string_view abbreviation;
  std::string_view team;  // as the team table names it
};

// Current abbreviations first, then the older ones that earlier seasons' files use.
constexpr Lineage kLineage[] = {
    {"ARI", "PHOENIX CARDINALS"},   {"ATL", "ATLANTA FALCONS"},     {"BUF", "BUFFALO BILLS"},
    {"CHI", "CHICAGO BEARS"},       {"CIN", "CINCINNATI BENGALS"},  {"CLE", "CLEVELAND BROWNS"},
    {"DAL", "DALLAS COWBOYS"},      {"DEN", "DENVER BRONCOS"},      {"DET", "DETROIT LIONS"},
    {"GB", "GREEN BAY PACKERS"},    {"IND", "INDIANAPOLIS COLTS"},  {"KC", "KANSAS CITY CHIEFS"},
    {"LA", "LOS ANGELES RAMS"},     {"LAC", "SAN DIEGO CHARGERS"},  {"LV", "LOS ANGELES RAIDERS"},
    {"MIA", "MIAMI DOLPHINS"},      {"MIN", "MINNESOTA VIKINGS"},   {"NE", "NEW ENGLAND PATRIOTS"},
    {"NO", "NEW ORLEANS SAINTS"},   {"NYG", "NEW YORK GIANTS"},     {"NYJ", "NEW YORK JETS"},
    {"PHI", "PHILADELPHIA EAGLES"}, {"PIT", "PITTSBURGH STEELERS"}, {"SEA", "SEATTLE SEAHAWKS"},
    {"SF", "SAN FRANCISCO 49ERS"},  {"TB", "TAMPA BAY BUCCANEERS"}, {"TEN", "HOUSTON OILERS"},
    {"WAS", "WASHINGTON REDSKINS"}, {"LAR", "LOS ANGELES RAMS"},    {"STL", "LOS ANGELES RAMS"},
    {"OAK", "LOS ANGELES RAIDERS"}, {"SD", "SAN DIEGO CHARGERS"},   {"WSH", "WASHINGTON REDSKINS"},
};

// Only blanks are removed, not tabs or other white space.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

int TeamNumberOf(std::string_view team_name) {
  // The comparison is exact after upper-casing and trimming. For example, " dallas cowboys "
  // becomes "DALLAS COWBOYS" and matches only if TeamName gives that same spelling for some team
  // from 1 to kTeamCount.
  const std::string wanted = UpperCase(Trimmed(team_name));
  for (int team = 1; team <= kTeamCount; ++team) {
    if (TeamName(team) == wanted) return team;
  }
  return 0;
}

Franchises::Franchises() {
  // Several abbreviations may share one team (LA, LAR and STL do). A lineage name the table lacks
  // would be stored as 0, which TeamOf then reports as no team.
  for (const Lineage& lineage : kLineage) {
    teams_.emplace_back(std::string(lineage.abbreviation), TeamNumberOf(lineage.team));
  }
}

void Franchises::Map(std::string_view abbreviation, std::string_view team_name) {
  // The name is checked before anything is changed, so a refused --team leaves the mapping as it
  // was. A known abbreviation is remapped in place, which lets --team override the lineage; an
  // unknown one is appended.
  const int team = TeamNumberOf(team_name);
  if (team == 0) {
    // TeamName(1) is quoted to show the spelling the table expects.
    throw CaptureError("no NFL team \"" + std::string(team_name) + "\" in the team table (e.g. \"" +
                       TeamName(1) + "\")");
  }
  const std::string key = UpperCase(Trimmed(abbreviation));
  for (auto& [known, number] : teams_) {
    if (known == key) {
      number = team;
      return;
    }
  }
  teams_.emplace_back(key, team);
}

int Franchises::TeamOf(std::string_view abbreviation) const {
  const std::string key = UpperCase(Trimmed(abbreviation));
  // Keys are upper-cased both when stored and when looked up, so "kc" finds "KC". Map never adds a
  // key twice, so the first match is the only one.
  for (const auto& [known, number] : teams_) {
    if (known == key) return number;
  }
  return 0;
}

std::pair<std::string, std::string> SplitTeamOption(std::string_view option) {
  // The split is at the first '=', and both sides are trimmed. For example, " bal = Cleveland
  // Browns" gives {"bal", "Cleveland Browns"}, leaving letter case to Map. "BAL", "BAL=" and "=X"
  // all throw.
  const std::size_t equals = option.find('=');
  if (equals == std::string_view::npos || Trimmed(option.substr(0, equals)).empty() ||
      Trimmed(option.substr(equals + 1)).empty()) {
    throw CaptureError("--team wants ABBR=TEAM NAME, e.g. --team \"BAL=CLEVELAND BROWNS\"");
  }
  return {std::string(Trimmed(option.substr(0, equals))),
          std::string(Trimmed(option.substr(equals + 1)))};
}

}  // namespace tabulon::capture
