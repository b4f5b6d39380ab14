// Finding the league's rostered players among the players of the statistics file, and the
// download lines that bring each one found up to date under the key the update looks for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "capture/download_file.hpp"
#include "capture/franchises.hpp"
#include "capture/league_roster.hpp"
#include "capture/season_totals.hpp"

namespace tabulon::capture {

enum class Problem {
  kNotFound,    // a starter with no player of his name in the file
  kAmbiguous,   // several players of the file fit, and his NFL team does not tell them apart
  kClash,       // his line would also update another rostered player of his NFL team
  kUnwritable,  // his key cannot be written as a player's line (see IsReadableLineName)
  kOtherTeam,   // found, but the file has him on another team (a note, not a failure)
};

struct Finding {
  Problem problem;
  std::size_t player = 0;          // place in the roster
  std::vector<std::string> names;  // UTF-8: closest names of his team, the candidates, or the
                                   // player found elsewhere
  std::size_t other = 0;           // kClash: place in the roster of the other player
};

struct LeagueMatch {
  TeamLines lines;
  std::vector<Finding> findings;  // in roster order
  int starters = 0;
  int starters_found = 0;  // starters whose record a line of the download will update
};

// A rostered player is found by name (letter case, punctuation, accents and a generational
// suffix aside; then by first and last name alone; then, for a name that fills the record's
// whole field and may have been cut, by its beginning), and his NFL team chooses between
// players of the same name. Rostered players of one NFL team under one key are one player to
// the update, so they share one line. No line is written whose name would also match another
// rostered player of that team.
LeagueMatch MatchLeague(const std::vector<RosterPlayer>& roster, const SeasonTotals& totals,
                        const Franchises& franchises);

}  // namespace tabulon::capture
