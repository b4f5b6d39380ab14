// The pre-flight report: what the update will not be able to do with the download file just
// written, and what the commissioner should look at, told before it runs. UTF-8 text for the
// terminal, lines ended by LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/matching/every_player.hpp"
#include "capture/matching/league_match.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/reading/season_totals.hpp"
#include "capture/week_checks.hpp"
#include "capture/writing/corrections.hpp"

namespace tabulon::capture {

// Which rows were summed, and the warnings of the run, for the report's first lines.
struct ReportHeading {
  int week = 0;
  int season = 0;
  std::vector<std::string> warnings;
  std::vector<std::string> notes;  // worth knowing, nothing to do about
};

// What a capture with a league did, for its report.
struct LeagueOutcome {
  const LeagueMatch& match;
  const std::vector<RosterPlayer>& roster;
  const SeasonTotals& totals;
  int compared_week = 0;  // the week the league's figures were compared through
  const std::vector<Decrease>& decreases;
  const CorrectionPlan& plan;
  std::vector<std::string> correction_files;    // as the report names them, by plan.files
  std::string week_file;                        // the week's file as named; empty: standard output
  std::string register_file;                    // as the report names it
  std::optional<std::string> register_failure;  // why the register could not be written
};

// The starters found and the players to confirm, the warnings, the players checked against the
// league's figures, the corrections of earlier weeks with the files that hold them and the
// commands to apply everything in order, the differences no correction explains, then every
// season total that would go down, every starter not found with the closest players of his NFL
// team, every player to confirm with the players who may be him, every player no line could be
// written for, the players written through their link whose line is worth a look, and what became
// of the player register. Each player who may be the one meant comes with the --confirm option
// that says so.
std::string LeagueReport(const ReportHeading& heading, const LeagueOutcome& outcome);

// How many players were written, and the teams left out for want of a counterpart.
std::string EveryPlayerReport(const ReportHeading& heading, const EveryPlayer& every);

}  // namespace tabulon::capture
