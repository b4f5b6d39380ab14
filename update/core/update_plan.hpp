// The update a run applies, decided with no screen: the download file, its stamp and its week
// checked against the league's week and the entries that stand, as a new week's update or as a
// correction of a week the league has taken, or refused. update/core/apply_plan.hpp applies it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/update_core.hpp"

namespace tabulon {

// True for a week of play: a whole number of the season's weeks, blanks around it aside.
bool IsWeekOfPlay(const std::string& text);

// What the user chose to apply: the file and its week, what its stamp says, and what the check
// made of it: a new week's update, or a correction of a week the league has taken.
struct UpdatePlan {
  DownloadFile download;
  std::string typed_name;  // the download file's name as the user gave it, for what names it
  float week = 0;
  std::optional<DownloadStamp> stamp;   // the file's stamp, when it has one in the exact form
  EntryKind kind = EntryKind::kUpdate;  // kUpdate or kCorrection, as the check decides
  int season = 0;                       // the stamp's season, for the journal; 0 when unknown
  float league_week = 0;                // the week config.dta held when the file was chosen
};

// A matter the check raises that the user settles (FrontEnd::AnswerConcern): the screens ask (NO
// first), and --apply refuses unless given the option that says yes. Each front end puts it into
// its own words.
enum class ConcernKind {
  kStampedForAnotherWeek,  // the file's stamp names other_week
  kAnotherSeason,          // the stamp names `season`; the league's entries name league_season
  kWeekTaken,              // an unstamped (or not CORRECTION) file for a week the league has
                           // taken: its week, other_week, is at or after `week`
  kSameFile,               // the very file of the entry of other_week, for another week
  kSkipsWeeks,             // the league's week is other_week: the weeks between are skipped
};

struct Concern {
  ConcernKind kind;
  float week = 0;  // the week the file is to be applied for
  float other_week = 0;
  int season = 0;
  int league_season = 0;
};
using AnswerConcern = std::function<bool(const Concern&)>;

// Why a file is not applied, whatever the answers: nothing of the league is written.
enum class RefusalKind {
  kCorrectionsMissing,  // the stamp needs `missing` in the league first
  kWeekNotTaken,        // a CORRECTION of `week`, a week the league (at other_week) has not
                        // taken; or one of `season`, not the league's season, league_season
  kWeekNotHeld,         // the journal holds no update of `week` to correct
  kKeptFileDamaged,     // correcting `week` needs the kept download file of `entry` (a week
                        // other_week entry), which is missing or damaged
  kStatisticsFile,      // `file` is a statistics CSV file, which tabulon-capture turns into a
                        // download file
  kFileTooLarge,        // `file` is larger than kLargestDownloadFile: no download file is
};

struct Refusal {
  RefusalKind kind;
  float week = 0;
  float other_week = 0;
  std::string entry{};
  std::vector<NeededCorrection> missing{};
  int season = 0;
  int league_season = 0;
  std::string file{};  // the file as the user named it
};

// What the check made of a file: a plan to apply, a refusal, or neither (a question answered NO).
struct CheckedPlan {
  std::optional<UpdatePlan> plan{};
  std::optional<Refusal> refusal{};
};

// Checks the chosen file and week against config.dta's week (plan.league_week) and the entries
// that stand, before anything is written. A file for a week at or before the league's is a
// correction of that week, unless its stamp names another season than the league's entries: a
// new season's file is always a new week's update. Refused whatever the answers: a stamp that
// needs corrections the league has not taken, and a file stamped CORRECTION for a week the
// league has not taken. Then put to `answer`, in this order, the first NO ending the check:
// another week than the stamp's, another season, a week the league has taken (not for a file
// stamped CORRECTION), the very file of an entry of another week, and weeks skipped.
CheckedPlan CheckEarlierUpdates(const LeagueJournal& journal, UpdatePlan plan,
                                const AnswerConcern& answer);

// The season of the league's entries: that of the last standing entry whose stamp named one, or
// 0 when none did.
int LeagueSeason(const std::vector<JournalEntry>& standing);

// Runs `read` on the download file `file`; a failure of that file names it as the user gave it,
// `typed`.
template <typename Read>
auto OnDownloadFile(const std::string& file, const std::string& typed, Read&& read) {
  try {
    return read();
  } catch (const TrappedFailure& failure) {
    if (failure.File() != file) throw;
    throw failure.KnownAs(typed);
  }
}

}  // namespace tabulon
