// The pre-flight report: what the update will not be able to do with the download file just
// written, told before it runs. UTF-8 text for the terminal, lines ended by LF.
#pragma once

#include <string>
#include <vector>

#include "capture/every_player.hpp"
#include "capture/league_match.hpp"
#include "capture/league_roster.hpp"

namespace tabulon::capture {

// Which rows were summed, for the report's first line.
struct ReportHeading {
  int week = 0;
  int season = 0;
};

// The starters found, then every starter not found with the closest names of his NFL team in
// the file, every ambiguous or refused line, and the players found on another team.
std::string LeagueReport(const ReportHeading& heading, const LeagueMatch& match,
                         const std::vector<RosterPlayer>& roster);

// How many players were written, and the teams left out for want of a counterpart.
std::string EveryPlayerReport(const ReportHeading& heading, const EveryPlayer& every);

}  // namespace tabulon::capture
