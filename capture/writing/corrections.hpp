// Corrections of the weeks the league has taken, made from the statistics as they are published
// now. The league holds, for every week it took, the season totals its download gave each
// player (its history); a correction of week j changes a player's records by what the files
// now give through week j less what the league holds for that week, and the corrections of
// earlier weeks must be in first (update/core/league_history.hpp). So the weeks are gone through
// oldest first, each compared with the history as the corrections before it leave it: a week
// whose own rows changed for some player gets a correction file of its own, holding those
// players' season totals through that week, stamped with the corrections it needs before it.
// The week's own file needs them all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "capture/matching/league_match.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/matching/reconciliation.hpp"
#include "capture/reading/figures.hpp"
#include "capture/reading/season_totals.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/league_history.hpp"

namespace tabulon::capture {

// A figure a correction changes: the week's own rows' figure as the league took it, and as the
// files now give it.
struct CorrectedFigure {
  Stat stat = kPassAtt;
  double from = 0;
  double to = 0;
};

struct CorrectedPlayer {
  std::size_t player = 0;  // place in the roster
  std::vector<CorrectedFigure> figures;
};

// One week's corrections: a correction file to write, or, for the week asked when the league has
// taken it, what the week's own file changes.
struct WeekCorrection {
  int week = 0;
  std::string text;    // the whole file, stamped (empty for the week's own file)
  std::string digest;  // its short digest, as later stamps name it
  std::vector<CorrectedPlayer> players;
};

// What the capture of a week writes besides its own lines, and what it tells.
struct CorrectionPlan {
  std::vector<WeekCorrection> files;  // correction files, oldest first
  DownloadStamp stamp;                // the week's own file's
  // The week asked, when the league has taken it: what its file corrects.
  std::optional<WeekCorrection> own_week;
  // Of a week ahead of the league's: the figures each player written will hold once the
  // corrections are in, by roster place (his record's season figures, corrected).
  std::vector<Figures> league_after;
  // Players written whose figures would still not be the files' sums through the league's week
  // once the corrections are in: that difference would go into the week's figures.
  std::vector<std::pair<std::size_t, std::vector<Disagreement>>> unexplained;
};

struct CorrectionInput {
  const League& league;
  const SeasonTotals& totals;
  const LeagueMatch& match;
  const LeagueHistory* history;  // none: the league's journal holds no history to correct
  int week = 0;                  // the week asked
  bool postseason = false;       // the capture counts post-season rows
};

// The corrections the league needs before the week asked, and the week's own file's stamp.
CorrectionPlan PlanCorrections(const CorrectionInput& input);

// The stamp of a file of `week` of the season read: POST past the regular season when
// post-season rows are counted.
DownloadStamp StampOf(int season, int week, bool postseason);

// The sums through `week` of the players whose rows a written line carries.
Figures SumsThrough(const SeasonTotals& totals, const WrittenLine& written, int week);

// The league's stored week, as a whole week (0 for none).
int StoredWeek(const League& league);

}  // namespace tabulon::capture
