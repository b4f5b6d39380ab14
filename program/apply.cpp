// The update with no screen: the league taken, the plan checked and applied through the update's
// core, the report written, and every end turned into an outcome.
#include "program/apply.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/download_name.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/signals.hpp"
#include "platform/core/text.hpp"
#include "program/league_guard.hpp"
#include "program/run.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/end_note.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {
namespace {

// With no screen, the core is only watched for an ending signal between two records, and for
// the note that names a download file without the first team.
class Unwatched : public UpdateObserver {
 public:
  explicit Unwatched(std::string& note) : note_(note) {}
  void MayStop() override { EndIfSignalled(); }
  void FirstTeamMissing(const std::string& download) override {
    note_ = NoFirstTeamNote(download, kFirstTeamSearchLines);
  }

 private:
  std::string& note_;
};

// A message's lines as one line for standard error.
std::string OneLine(const LineList& lines) {
  std::string line = "tabulon:";
  for (const std::string& part : lines) line += " " + part;
  return line;
}

// Whether the request's options say yes to a concern, as the screens' YES does.
bool Allows(const ApplyRequest& request, ConcernKind kind) {
  switch (kind) {
    case ConcernKind::kStampedForAnotherWeek: return false;  // the stamp is believed
    case ConcernKind::kAnotherSeason: return request.new_season;
    case ConcernKind::kWeekTaken: return request.replace;
    case ConcernKind::kSameFile: return request.same_file;
    case ConcernKind::kSkipsWeeks: return request.skip_weeks;
  }
  return false;
}

// A concern the options did not settle, as the refusal says it: what is the matter, that
// nothing changed, and the option that would have said yes.
std::string ConcernRefusal(const Concern& concern, const std::string& typed) {
  const std::string week = ShownWeek(concern.week);
  const std::string other = ShownWeek(concern.other_week);
  constexpr std::string_view kUnchanged = "; nothing was changed";
  switch (concern.kind) {
    case ConcernKind::kStampedForAnotherWeek:
      return "tabulon: " + typed + " is stamped for week " + other + ", not week " + week +
             std::string(kUnchanged) + " (leave out --week to apply it for week " + other + ")";
    case ConcernKind::kAnotherSeason:
      return "tabulon: " + typed + " is for season " + std::to_string(concern.season) +
             ", the league's updates for " + std::to_string(concern.league_season) +
             std::string(kUnchanged) + "; give --new-season to begin that season with it";
    case ConcernKind::kWeekTaken:
      if (concern.week == concern.other_week) {
        return "tabulon: week " + week + " was already applied" + std::string(kUnchanged) +
               "; give --replace to apply this file as a correction of it";
      }
      return "tabulon: week " + week + " is older than the league's week " + other +
             std::string(kUnchanged) + "; give --replace to apply it as a correction of week " +
             week;
    case ConcernKind::kSameFile:
      return "tabulon: already applied for week " + other + std::string(kUnchanged) +
             "; give --same-file to apply it as week " + week;
    case ConcernKind::kSkipsWeeks:
      return "tabulon: week " + week + " skips " +
             WeekRangeText(concern.other_week + 1.0f, concern.week - 1.0f) +
             " (the league's week is " + other + ")" + std::string(kUnchanged) +
             "; give --skip-weeks to apply it all the same";
  }
  return "";
}

class ApplyRun {
 public:
  explicit ApplyRun(const ApplyRequest& request) : request_(request) {}

  // The stages of the run in the order of the screens' run: the lock at once where the league
  // has a journal, the team files, the lock and the recovery, the update, the report.
  RunOutcome Run() {
    if (std::error_code ignored; std::filesystem::is_directory(kJournalDirectory, ignored)) {
      Lock();
    }
    owners_ = ReadOwners();
    if (!TeamFileExists(TeamFileName(owners_.OwnerTeam(1)))) {
      ExitProgram(1, TeamFilesNote(owners_));
    }
    Lock();
    Recover();
    Update();
    return WriteReport();
  }

  std::string note;  // why the update ended, when the core said so before it ended it
  UpdateState state;
  // What an earlier run left unfinished and this one put back, a line for each.
  std::vector<std::string> recovered;
  std::vector<std::string> warnings;  // "tabulon: warning: ..." lines

 private:
  void Lock() {
    if (locked_) return;
    long holder = 0;
    if (!journal_.Lock(holder)) ExitProgram(1, LeagueInUseNote(holder));
    locked_ = true;
  }

  // What an earlier run left unfinished is put back, and said; a league left half-written is
  // not accepted as it stands without the commissioner, so the run ends there.
  void Recover() {
    for (const Recovery& recovery : journal_.RecoverUnfinished()) {
      recovered.push_back(OneLine(RecoveryLines(recovery)));
      if (recovery.LeavesLeagueHalfWritten()) ExitProgram(1, HalfWrittenNote());
    }
  }

  void Update() {
    const std::string& typed = request_.download;
    const std::string file = DownloadFileName(typed);
    if (!FileExists(file)) ExitProgram(1, LookedForNote("can't find the download file", file));
    UpdatePlan plan;
    plan.typed_name = typed;
    plan.download.name = file;
    const StampFound stamped = OnDownloadFile(file, typed, [&] { return ReadStamp(file); });
    if (stamped.malformed) {
      warnings.push_back(
          "tabulon: warning: the stamp of " + typed +
          " is malformed, so it is read as a file without one: " + *stamped.malformed);
    }
    plan.stamp = stamped.stamp;
    plan.week = request_.week;
    if (plan.week == 0) {
      if (!plan.stamp)
        ExitProgram(2, "tabulon: " + typed + " has no stamp that says its week: give --week N");
      plan.week = static_cast<float>(plan.stamp->week);
    }
    // Read only: a correction never writes config.dta.
    plan.league_week = ConfigFile(RecordFile::Access::kReadOnly).Read().WeekOfPlay;
    plan.download.digest = OnDownloadFile(file, typed, [&] { return DigestOfFile(file); });
    std::optional<Concern> unsettled;
    const CheckedPlan checked =
        CheckEarlierUpdates(journal_, std::move(plan), [&](const Concern& concern) {
          if (Allows(request_, concern.kind)) return true;
          unsettled = concern;
          return false;
        });
    if (checked.refusal) ExitProgram(1, RefusalNote(*checked.refusal, typed));
    if (!checked.plan) ExitProgram(1, ConcernRefusal(*unsettled, typed));
    Unwatched observer(note);
    UpdateCore core{owners_, journal_, observer};
    if (const std::optional<Refusal> refused = ApplyUpdatePlan(core, state, *checked.plan)) {
      ExitProgram(1, RefusalNote(*refused, typed));
    }
  }

  RunOutcome WriteReport() {
    UpdateResult& result = state.Result;
    if (result.corrected) return RunOutcome{};  // the week's report stands
    try {
      WriteProblemReport(request_.report,
                         ProblemReportLines(state.Index, owners_, {result.week, request_.today()}));
      result.listed_in = request_.report;
      return RunOutcome{};
    } catch (const TrappedFailure& failure) {
      result.report_failure = FailureText(failure);
      return RunOutcome{1, "", ""};
    }
  }

  const ApplyRequest& request_;
  Owners owners_;
  LeagueJournal journal_;
  bool locked_ = false;
};

}  // namespace

RunOutcome ApplyWithoutScreen(const ApplyRequest& request) {
  ApplyRun run(request);
  RunOutcome outcome;
  try {
    outcome = WithErrorNumbers([&] { return run.Run(); });
  } catch (const TrappedFailure& failure) {
    outcome = RunOutcome{1, TrapLine(failure), ""};
  } catch (const ProgramEnd& end) {
    outcome = RunOutcome{end.status, end.why.empty() ? run.note : end.why, ""};
  }
  // A report that could not be written is said in the line about the update.
  if (outcome.message.empty() && outcome.status != 0 && !run.state.Result.applied) {
    outcome.message =
        EndReason(outcome.status, "tabulon: ended with status " + std::to_string(outcome.status));
  }
  if (run.state.Result.applied) {
    outcome.applied = AppliedNote(run.state.Result);
    outcome.untouched = UntouchedNotes(run.state.Result);
  }
  outcome.recovered = std::move(run.recovered);
  outcome.warnings = std::move(run.warnings);
  return outcome;
}

}  // namespace tabulon
