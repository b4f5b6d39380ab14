// The update with no screen: the league taken, the plan checked and applied through the update's
// core, the report written, and every end turned into an outcome.
#include "program/apply.hpp"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/download_name.hpp"
#include "platform/durable_files.hpp"
#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/terminal_signals.hpp"
#include "program/league_guard.hpp"
#include "program/run.hpp"
#include "update/end_note.hpp"
#include "update/update_core.hpp"
#include "update/update_plan.hpp"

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

std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// What the screens' question would have offered, as a refusal: "tabulon: week 5 was already
// applied; nothing was changed; give --replace to apply this file in its place".
std::string Refusal(const ApplyAgainQuestion& question) {
  std::string offer = LowerFirst(question.line2);
  if (offer.ends_with('?')) offer.pop_back();
  return "tabulon: " + LowerFirst(question.line1) + "; nothing was changed; give --replace to " +
         offer;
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
    const std::string file = DownloadFileName(request_.download);
    if (!FileExists(file)) ExitProgram(1, LookedForNote("can't find the download file", file));
    UpdatePlan plan;
    plan.week = request_.week;
    plan.typed_name = request_.download;
    plan.download.name = file;
    plan.download.digest =
        OnDownloadFile(file, request_.download, [&] { return DigestOfFile(file); });
    std::optional<ApplyAgainQuestion> refused;
    const std::optional<UpdatePlan> checked =
        CheckEarlierUpdates(journal_, std::move(plan), [&](const ApplyAgainQuestion& question) {
          if (!request_.replace) refused = question;
          return request_.replace;
        });
    if (!checked) ExitProgram(1, Refusal(*refused));
    Unwatched observer(note);
    UpdateCore core{owners_, journal_, observer};
    ApplyUpdatePlan(core, state, *checked);
  }

  RunOutcome WriteReport() {
    UpdateResult& result = state.Result;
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
  if (run.state.Result.applied) outcome.applied = AppliedNote(run.state.Result);
  outcome.recovered = std::move(run.recovered);
  return outcome;
}

}  // namespace tabulon
