// The front end of a run: what the core tells whoever runs it, and the questions it cannot answer
// itself. The core takes the league, chooses and checks the plan, applies it and undoes it
// (update/core/update_run.hpp, update/core/undo.hpp); at each point where a person would be asked
// or told, it calls its front end, and it returns how the run ended (update/core/run_end.hpp).
// The screens (update/screens/screens_front_end.hpp) and the run without a screen (--apply,
// program/apply.cpp) each implement it; neither repeats a stage.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/record_file.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/starter_index.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {

// config.dta's week of play, read when first asked for and kept: the screens offer the week after
// it, and a run given its week reads it only for the check.
class StoredWeek {
 public:
  // The week, config.dta opened with `access` if it is read now: for reading only by default,
  // since a correction never writes config.dta.
  float Get(RecordFile::Access access = RecordFile::Access::kReadOnly);

 private:
  std::optional<float> week_;
};

// A completed update's problem players report, as the core lists it: the front end says where it
// goes and on what day it is written.
struct ProblemReport {
  const StarterIndex& index;
  const Owners& owners;
  float week = 0;
  // The report's lines, dated `date` ("YYYY-MM-DD").
  std::vector<std::string> Lines(const std::string& date) const;
};

class FrontEnd {
 public:
  FrontEnd() = default;
  virtual ~FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Whoever watches the core while it applies the plan (the progress, the players, the pauses,
  // and where Ctrl+C or a signal may stop it).
  virtual UpdateObserver& Observer() = 0;

  // --- the league taken ---
  // The run has begun: the league is locked where it has a journal, and nothing of it is read
  // yet.
  virtual void RunBegins() {}
  // An entry an earlier run left unfinished was found, and put back, or not (see Recovery).
  virtual void RecoveryFound(const Recovery& recovery) = 0;
  // The same for the first entry that leaves the league half-written, and the question whether
  // to accept the league as it stands: true goes on with it, false ends the run with nothing
  // written.
  virtual bool AcceptHalfWrittenLeague(const Recovery& recovery) = 0;

  // --- the file and its week, chosen and checked ---
  // The download file's name, as the user gives it.
  virtual std::string ChooseDownloadFile() = 0;
  // The file named is not there (`file`, where it was looked for): true to name another.
  virtual bool TryAnotherFile(const std::string& file) = 0;
  // The stamp line of the file the user named `typed` is malformed (`why`): the file is read as
  // one without a stamp.
  virtual void StampMalformed(const std::string& typed, const std::string& why) = 0;
  // The week of play to apply the file for, knowing its stamp and, when asked, the league's
  // week; nothing when it cannot be said.
  virtual std::optional<float> WeekOfPlay(const std::optional<DownloadStamp>& stamp,
                                          StoredWeek& league_week) = 0;
  // A concern of the check (update/core/update_plan.hpp): true to apply the file all the same.
  virtual bool AnswerConcern(const Concern& concern) = 0;
  // The check refused the file, nothing written: true to choose a file again, false to end the
  // run with the refusal.
  virtual bool ChooseAgainAfterRefusal(const Refusal& refusal) = 0;
  // `concern` was answered NO: true to choose a file again, false to end the run there.
  virtual bool ChooseAgainAfterNo(const Concern& concern) = 0;

  // --- what the update did ---
  // A correction stands; `result` says what it changed and left as it was.
  virtual void Corrected(const UpdateResult& result) = 0;
  // A week's update stands: the problem players report, written where the front end says; it
  // notes in `result` where it went, or why it was last not written.
  virtual void ReportProblemPlayers(const ProblemReport& report, UpdateResult& result) = 0;

  // --- the undo ---
  // Whether to undo `entry`, the last that stands, putting back too the league files changed
  // since it, `changed` (by the game or by hand).
  virtual bool ConfirmUndo(const JournalEntry& entry, const std::vector<std::string>& changed) = 0;
};

}  // namespace tabulon
