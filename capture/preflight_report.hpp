// The pre-flight report: what the update will not be able to do with the download file just
// written, and what the commissioner should look at, told before it runs. UTF-8 text for the
// terminal, lines ended by LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/every_player.hpp"
#include "capture/league_match.hpp"
#include "capture/league_roster.hpp"
#include "capture/season_totals.hpp"
#include "capture/week_checks.hpp"

namespace tabulon::capture {

// Which rows were summed, and the warnings of the run, for the report's first lines.
struct ReportHeading {
  int week = 0;
  int season = 0;
  std::vector<std::string> warnings;
};

// The starters found and the players to confirm, the warnings, then every season total that
// would go down, every starter not found with the closest players of his NFL team, every player
// to confirm with the players who may be him, every player no line could be written for, the
// players found through their link on another team, and what became of the player register
// (`register_file` names it; `register_failure`, when given, says why it could not be written).
// Each player who may be the one meant comes with the --confirm option that says so.
std::string LeagueReport(const ReportHeading& heading, const LeagueMatch& match,
                         const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                         const std::vector<Decrease>& decreases, const std::string& register_file,
                         const std::optional<std::string>& register_failure);

// How many players were written, and the teams left out for want of a counterpart.
std::string EveryPlayerReport(const ReportHeading& heading, const EveryPlayer& every);

}  // namespace tabulon::capture
