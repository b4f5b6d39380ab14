// tabulon --apply: the weekly update with no screen at all, for scripts and cron jobs. The same
// run as the screens', through the update's core (update/core/update_run.hpp) with a front end of
// its own: the same lock, recovery, journal, checks against the updates that stand and the same
// league files written, byte for byte.
#pragma once

#include <functional>
#include <string>

#include "program/context.hpp"
#include "update/core/problem_list.hpp"

namespace tabulon {

struct ApplyRequest {
  std::string download;  // the download file as given: "~/" and letter case as the prompt takes
  // A week of play, or 0 for the week the file's stamp names (a file without a stamp is then
  // refused, with status 2).
  float week = 0;
  std::string report = kProblemReportFile;  // where the problem players report is written
  // The YES of the screens' questions, each for its own matter; without it the file is refused.
  bool replace = false;     // a week the league has taken: the file corrects it
  bool same_file = false;   // the very file of another week's update, for this week
  bool skip_weeks = false;  // a week past the league's next
  bool new_season = false;  // a stamp of another season than the league's updates
  std::function<std::string()> today = LocalDate;  // the report's date, "YYYY-MM-DD"
};

// Applies the download file for the week in the league of the current directory, then writes
// the problem players report (every time: one from an earlier week is never left to be read as
// this week's), except after a correction, which leaves the week's report standing. Says how it
// ended, as the screens' run does: status 0 when the update or correction stands and its report
// is written; 1 when the league was left as it was (a failure, a refusal, a file not found,
// another Tabulon at work, a half-written league) or the report could not be written; 2 when
// the week is not given and the file does not say it; 128 + the signal when an ending signal
// stopped it (the league put back). Its `applied` line says what the update did, how many
// starters were not updated and where they are listed, or what the correction changed, with
// the records it left as they were in `untouched`; a malformed stamp is a line in `warnings`.
RunOutcome ApplyWithoutScreen(const ApplyRequest& request);

}  // namespace tabulon
