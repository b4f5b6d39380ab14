// The update a run applies, decided and carried out with no screen: the download file and its
// week checked against the updates that stand, then every week of the plan journalled, applied
// and completed together, or the league put back as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "update/update_core.hpp"

namespace tabulon {

// True for a week of play: a whole number of the season's weeks, blanks around it aside.
bool IsWeekOfPlay(const std::string& text);

// What the user chose to apply: the file and its week, the earlier update it takes the place of
// (a correction), and the updates of later weeks to apply again after it (a late correction).
struct UpdatePlan {
  DownloadFile download;
  std::string typed_name;  // the download file's name as the user gave it, for what names it
  float week = 0;
  std::optional<JournalEntry> replaces;
  std::vector<JournalEntry> reapplied;  // oldest first
};

// The questions the check against the updates that stand asks; NO is always the safe answer.
struct ApplyAgainQuestion {
  std::string line1;  // what is the matter: "Week 5 was already applied"
  std::string line2;  // what YES does: "Apply this file in its place?"
};
using AnswerApplyAgain = std::function<bool(const ApplyAgainQuestion&)>;

// Checks the chosen file and week against the updates that stand, before anything is written:
// the week of the last update, or its very file, replaces that update when the answer is YES
// (a stat correction), keeping that update's week; an older week is a late correction, which
// takes the league back to before that week and applies the later weeks again; the file of an
// older update is applied as a new one when the answer is YES. NO gives nothing.
std::optional<UpdatePlan> CheckEarlierUpdates(LeagueJournal& journal, UpdatePlan plan,
                                              const AnswerApplyAgain& answer);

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

// Applies the whole plan, in the journal's order: the later weeks taken out, latest first; the
// week chosen applied; the later weeks applied again from their kept files; then the journal's
// entries completed together, and state.Result filled in for the week chosen (state.Index is
// that week's). However it is left before it completes, the league is put back as it was
// before the exception goes on; an update to replace whose backup is damaged ends the program
// with status 1, after the observer is told.
void ApplyUpdatePlan(UpdateCore& core, UpdateState& state, const UpdatePlan& plan);

}  // namespace tabulon
