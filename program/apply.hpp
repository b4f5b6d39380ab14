// tabulon --apply: the weekly update with no screen at all, for scripts and cron jobs. The same
// update as the screens run, through the update's core: the same lock, recovery, journal,
// checks against the updates that stand and the same league files written, byte for byte.
#pragma once

#include <functional>
#include <string>

#include "program/context.hpp"
#include "update/problem_list.hpp"

namespace tabulon {

struct ApplyRequest {
  std::string download;  // the download file as given: "~/" and letter case as the prompt takes
  float week = 0;        // a week of play
  std::string report = kProblemReportFile;  // where the problem players report is written
  // Whether a file already applied, or a week older than the league's last update, is applied
  // all the same (the YES of the screens' questions); without it the update is refused.
  bool replace = false;
  std::function<std::string()> today = LocalDate;  // the report's date, "YYYY-MM-DD"
};

// Applies the download file for the week in the league of the current directory, then writes
// the problem players report (every time: one from an earlier week is never left to be read as
// this week's). Says how it ended, as the screens' run does: status 0 when the update stands and
// its report is written; 1 when the league was left as it was (a failure, a refusal, a file not
// found, another Tabulon at work, a half-written league) or the report could not be written; 128
// + the signal when an ending signal stopped it (the league put back). Its `applied` line says
// what the update did, how many starters were not updated and where they are listed.
RunOutcome ApplyWithoutScreen(const ApplyRequest& request);

}  // namespace tabulon
