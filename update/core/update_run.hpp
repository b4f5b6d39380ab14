// A whole run of the weekly update, with no screen: the league taken, the download file and its
// week chosen and checked, the plan applied, and what it did told, through a front end
// (update/core/front_end.hpp) that asks and tells where the core cannot decide. Returns how the
// run ended (update/core/run_end.hpp); the program carries that out.
//
//   RunUpdate
//    ├ TakeLeague            update/core/league_taking.hpp: the lock at once where the league
//    │                       has a journal, RunBegins, owners.dta and owner 1's team file, the
//    │                       lock, the recovery of what earlier runs left unfinished
//    └ UpdateWeek
//       ├ ChoosePlan         ChooseDownloadFile (TryAnotherFile), its stamp (StampMalformed),
//       │                    WeekOfPlay, CheckEarlierUpdates (AnswerConcern), and the file
//       │                    chosen again after a refusal or a NO (ChooseAgainAfter...)
//       ├ ApplyUpdatePlan    update/core/apply_plan.hpp, the front end's Observer watching
//       └ Corrected, or ReportProblemPlayers
#pragma once

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "update/core/front_end.hpp"
#include "update/core/run_end.hpp"
#include "update/core/update_core.hpp"

namespace tabulon {

// What a run works on, kept by its caller: the league's journal (which the run locks, and which
// holds the lock until it is destroyed), the owners (read by the run) and the update's state,
// whose Result says what a completed update did however the run ends after it.
struct UpdateRun {
  LeagueJournal& journal;
  Owners& owners;
  UpdateState& state;
};

// The whole run: the league taken, then the week's update. Failures (TrappedFailure) and ends by
// Ctrl+C or a signal (ProgramEnd) leave it as exceptions, with the league put back.
RunEnd RunUpdate(FrontEnd& front, UpdateRun& run);

// The week's update once the league is taken (run.owners read, the journal locked): the file
// and its week chosen and checked, the plan applied, then the correction told or the problem
// players reported.
RunEnd UpdateWeek(FrontEnd& front, UpdateRun& run);

}  // namespace tabulon
