// A season of the open weekly player statistics as a league's commissioner meets it, for the
// figures of tabulon-capture's matching and its time on a real-sized file: 32 teams of 47
// players over 18 weeks in the newer layout's 114 columns (about 9 MB), with what makes
// matching hard: common names shared within and across teams, generational suffixes, accents
// and punctuation, long names, bye weeks, weeks missed and trades in mid-season. Beside it, a
// league of 12 owners whose 236 rostered players are typed as a commissioner types them: most as
// the file names them, some with a middle initial, a suffix left off, accents and punctuation
// dropped, in capitals, by a nickname, or under last season's NFL team.
// Everything is drawn from a seeded generator: the same every time.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::bench {

inline constexpr int kRealWeeks = 18;
inline constexpr int kRealOwners = 12;
inline constexpr int kRealRostered = 236;

// The 32 franchises of today's files; the first 28 are the team table's teams 1 to 28 in its
// order (the Tennessee Titans are the Houston Oilers, and so on), the last four have none.
inline constexpr std::array<std::string_view, 32> kFranchises = {
    "BUF", "CIN", "CLE", "DEN", "TEN", "IND", "KC",  "LV",  "MIA", "NE",  "NYJ",
    "PIT", "LAC", "SEA", "ATL", "CHI", "DAL", "DET", "GB",  "LA",  "MIN", "NO",
    "NYG", "PHI", "ARI", "SF",  "TB",  "WAS", "BAL", "CAR", "HOU", "JAX"};
inline constexpr int kTableTeams = 28;

enum Kind {
  kQuarterback,
  kRunningBack,
  kReceiver,
  kTightEnd,
  kLineman,
  kLinebacker,
  kBack,
  kKicker
};

struct SeasonPlayer {
  std::string id;
  std::string display;     // UTF-8
  std::string first_name;  // UTF-8, as the display name begins
  Kind kind = kKicker;
  std::string position;
  int team = 0;        // index in kFranchises
  int traded_to = -1;  // from traded_week on, or -1
  int traded_week = 0;
  int bye_week = 0;
  std::uint32_t absences = 0;  // bit w: no row in week w
};

// A rostered player as his record holds him, and who he is in the file.
struct LeaguePlayer {
  std::string name;  // code page 437, at most 20 characters
  int slot = 0;
  int nfl_team = 0;        // the team table's number
  std::size_t player = 0;  // place in the season's players
  std::string typed;       // how the commissioner typed him: "as the file", "middle initial", ...
};

class RealisticSeason {
 public:
  explicit RealisticSeason(int season = 2025, std::uint32_t seed = 1977);

  const std::vector<SeasonPlayer>& Players() const { return players_; }

  // Writes the season's rows, weeks 1 to kRealWeeks, after the header when asked; returns the
  // rows written.
  long Write(std::ostream& out, bool header = true);

  // The season as published once week `week` has been played: weeks 1 to `week`, the last of
  // them as first published, with a carry now and then credited that the next publication takes
  // back (a stat correction of an earlier week, as the open data makes them). On a season just
  // made, as Write is.
  long WritePublished(std::ostream& out, int week);

  // The league's teams of rostered players, kRealOwners of them, kRealRostered players in all.
  std::vector<std::vector<LeaguePlayer>> League();

 private:
  int Next(int below);
  bool OneIn(int chance) { return Next(chance) == 0; }
  std::string Name(Kind kind, std::string& first);
  void AddTeam(int team);
  void WriteRow(std::ostream& out, const SeasonPlayer& player, int week, bool fresh = false);
  long WriteWeeks(std::ostream& out, bool header, int last_week, bool last_fresh);
  void WriteWho(std::ostream& out, const SeasonPlayer& player, int week);
  void WritePassing(std::ostream& out, bool passer);
  void WriteRushing(std::ostream& out, int carries, int extra);
  void WriteReceiving(std::ostream& out, int targets);
  void WriteDefence(std::ostream& out, Kind kind);
  void WriteRest(std::ostream& out, Kind kind);
  LeaguePlayer Typed(std::size_t player, int slot);

  int season_;
  std::uint32_t state_;
  std::vector<SeasonPlayer> players_;
};

}  // namespace tabulon::bench
