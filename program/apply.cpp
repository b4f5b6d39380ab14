// The update with no screen: the core's run with a front end that the request's options answer,
// and its end turned into an outcome.
#include "program/apply.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/signals.hpp"
#include "program/end_note.hpp"
#include "program/run.hpp"
#include "update/core/front_end.hpp"
#include "update/core/problem_list.hpp"
#include "update/core/run_end.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_run.hpp"
#include "update/screens/league_screens.hpp"

namespace tabulon {
namespace {

// With no screen, the core is only watched for an ending signal between two records.
class Unwatched : public UpdateObserver {
 public:
  void MayStop() override { EndIfSignalled(); }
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

// The run's front end without a screen: the request names the file and the week and answers every
// question; what the screens would show in a window becomes a line for standard error; and
// nothing is chosen again, since nobody is there to choose.
class ScriptFrontEnd final : public FrontEnd {
 public:
  explicit ScriptFrontEnd(const ApplyRequest& request) : request_(request) {}

  UpdateObserver& Observer() override { return watcher_; }
  void RecoveryFound(const Recovery& recovery) override {
    recovered.push_back(OneLine(RecoveryLines(recovery)));
  }
  // A league left half-written is not accepted as it stands without the commissioner.
  bool AcceptHalfWrittenLeague(const Recovery& recovery) override {
    RecoveryFound(recovery);
    return false;
  }
  std::string ChooseDownloadFile() override { return request_.download; }
  bool TryAnotherFile(const std::string&) override { return false; }
  void StampMalformed(const std::string& typed, const std::string& why) override {
    warnings.push_back("tabulon: warning: the stamp of " + typed +
                       " is malformed, so it is read as a file without one: " + why);
  }
  // The week given, else the one the stamp names.
  std::optional<float> WeekOfPlay(const std::optional<DownloadStamp>& stamp, StoredWeek&) override {
    if (request_.week != 0) return request_.week;
    if (stamp) return static_cast<float>(stamp->week);
    return std::nullopt;
  }
  bool AnswerConcern(const Concern& concern) override { return Allows(request_, concern.kind); }
  bool ChooseAgainAfterRefusal(const Refusal&) override { return false; }
  bool ChooseAgainAfterNo(const Concern&) override { return false; }
  void Corrected(const UpdateResult&) override {}
  // Written every time: one from an earlier week is never left to be read as this week's.
  void ReportProblemPlayers(const ProblemReport& report, UpdateResult& result) override {
    try {
      WriteProblemReport(request_.report, report.Lines(request_.today()));
      result.listed_in = request_.report;
    } catch (const TrappedFailure& failure) {
      result.report_failure = FailureText(failure);
    }
  }
  // --apply undoes nothing.
  bool ConfirmUndo(const JournalEntry&, const std::vector<std::string>&) override { return false; }

  // What an earlier run left unfinished and this one put back, a line for each.
  std::vector<std::string> recovered;
  std::vector<std::string> warnings;  // "tabulon: warning: ..." lines

 private:
  const ApplyRequest& request_;
  Unwatched watcher_;
};

// How the run's end is carried out without a screen: its status and its line.
RunOutcome OutcomeOf(const RunEnd& end, const UpdateResult& result) {
  int status = 1;
  if (std::holds_alternative<ends::Completed>(end)) {
    // A report that could not be written is said in the line about the update.
    status = result.report_failure.empty() ? 0 : 1;
  } else if (std::holds_alternative<ends::NoWeekOfPlay>(end)) {
    status = 2;  // a week the command line left out and the file does not say
  }
  return RunOutcome{status, EndNote(end)};
}

// An update writes its report once the league is written: a report that cannot be written is
// found before, when nothing has changed yet.
std::optional<RunOutcome> ReportUnwritable(const std::string& report) {
  try {
    RequireProblemReportWritable(report);
  } catch (const TrappedFailure& failure) {
    return RunOutcome{1, "tabulon: the report cannot be written: " + FailureText(failure) +
                             "; nothing was changed"};
  }
  return std::nullopt;
}

}  // namespace

RunOutcome ApplyWithoutScreen(const ApplyRequest& request) {
  if (std::optional<RunOutcome> refused = ReportUnwritable(request.report)) return *refused;
  ScriptFrontEnd front(request);
  LeagueJournal journal;
  Owners owners;
  UpdateState state;
  UpdateRun run{journal, owners, state};
  RunOutcome outcome;
  try {
    outcome = OutcomeOf(WithErrorNumbers([&] { return RunUpdate(front, run); }), state.Result);
  } catch (const TrappedFailure& failure) {
    outcome = RunOutcome{1, TrapLine(failure)};
  } catch (const ProgramEnd& end) {
    outcome = RunOutcome{end.status, ""};
  }
  if (outcome.message.empty() && outcome.status != 0 && !state.Result.applied) {
    outcome.message =
        EndReason(outcome.status, "tabulon: ended with status " + std::to_string(outcome.status));
  }
  outcome.recovered = std::move(front.recovered);
  outcome.warnings = std::move(front.warnings);
  if (state.Result.applied) {
    outcome.applied = AppliedNote(state.Result);
    outcome.untouched = UntouchedNotes(state.Result);
    if (std::optional<std::string> note = LongLinesNote(state.Result)) {
      outcome.warnings.push_back(*note);
    }
  }
  return outcome;
}

}  // namespace tabulon
