// The weekly update's run: its stages in order, and the questions each puts to the front end.
#include "update/core/update_run.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/core/download_name.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/file_names.hpp"
#include "update/core/apply_plan.hpp"
#include "update/core/download_checks.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/league_taking.hpp"
#include "update/core/problem_list.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {
namespace {

// The file the user names, found, and its name as they gave it; or how the run ends when it is
// not found and no other is named.
struct ChosenFile {
  std::string typed;
  std::string file;
};
std::variant<ChosenFile, RunEnd> ChooseFile(FrontEnd& front) {
  for (;;) {
    ChosenFile chosen;
    chosen.typed = front.ChooseDownloadFile();
    chosen.file = DownloadFileName(chosen.typed);
    if (FileExists(chosen.file)) return chosen;
    if (!front.TryAnotherFile(chosen.file)) return ends::DownloadNotFound{chosen.file};
  }
}

// The plan of `chosen` before the check: its stamp, its week and the league's, its digest; or
// how the run ends when no week can be said.
std::variant<UpdatePlan, RunEnd> PlanOf(FrontEnd& front, const ChosenFile& chosen) {
  const std::string& typed = chosen.typed;
  const std::string& file = chosen.file;
  UpdatePlan plan;
  plan.typed_name = typed;
  plan.download.name = file;
  const StampFound stamped = OnDownloadFile(file, typed, [&] { return ReadStamp(file); });
  if (stamped.malformed) front.StampMalformed(typed, *stamped.malformed);
  plan.stamp = stamped.stamp;
  StoredWeek league_week;
  const std::optional<float> week = front.WeekOfPlay(plan.stamp, league_week);
  if (!week) return ends::NoWeekOfPlay{typed};
  plan.week = *week;
  plan.league_week = league_week.Get();
  plan.download.digest = OnDownloadFile(file, typed, [&] { return DigestOfFile(file); });
  return plan;
}

// The file and its week, chosen and checked: the front end chooses again after a refusal or a
// NO, or the run ends there.
std::variant<UpdatePlan, RunEnd> ChoosePlan(FrontEnd& front, const LeagueJournal& journal) {
  for (;;) {
    std::variant<ChosenFile, RunEnd> chosen = ChooseFile(front);
    if (RunEnd* end = std::get_if<RunEnd>(&chosen)) return std::move(*end);
    const std::string typed = std::get<ChosenFile>(chosen).typed;
    const std::string& file = std::get<ChosenFile>(chosen).file;
    // Before its week is asked: a statistics CSV file given in its place is told at once.
    if (std::optional<Refusal> refusal =
            OnDownloadFile(file, typed, [&] { return RefusalOfFile(file); })) {
      refusal->file = typed;
      if (!front.ChooseAgainAfterRefusal(*refusal)) {
        return ends::Refused{std::move(*refusal), typed};
      }
      continue;
    }
    std::variant<UpdatePlan, RunEnd> planned = PlanOf(front, std::get<ChosenFile>(chosen));
    if (RunEnd* end = std::get_if<RunEnd>(&planned)) return std::move(*end);
    std::optional<Concern> declined;
    CheckedPlan checked = CheckEarlierUpdates(journal, std::move(std::get<UpdatePlan>(planned)),
                                              [&](const Concern& concern) {
                                                if (front.AnswerConcern(concern)) return true;
                                                declined = concern;
                                                return false;
                                              });
    if (checked.plan) return std::move(*checked.plan);
    if (checked.refusal) {
      if (!front.ChooseAgainAfterRefusal(*checked.refusal)) {
        return ends::Refused{std::move(*checked.refusal), typed};
      }
    } else if (!front.ChooseAgainAfterNo(*declined)) {
      return ends::Declined{*declined, typed};
    }
  }
}

}  // namespace

float StoredWeek::Get(RecordFile::Access access) {
  if (!week_) week_ = ConfigFile(access).Read().WeekOfPlay;
  return *week_;
}

std::vector<std::string> ProblemReport::Lines(const std::string& date) const {
  return ProblemReportLines(index, owners, {week, date});
}

RunEnd RunUpdate(FrontEnd& front, UpdateRun& run) {
  if (std::optional<RunEnd> end = TakeLeague(front, run)) return std::move(*end);
  return UpdateWeek(front, run);
}

RunEnd UpdateWeek(FrontEnd& front, UpdateRun& run) {
  std::variant<UpdatePlan, RunEnd> chosen = ChoosePlan(front, run.journal);
  if (RunEnd* end = std::get_if<RunEnd>(&chosen)) return std::move(*end);
  const UpdatePlan& plan = std::get<UpdatePlan>(chosen);
  UpdateCore core{run.owners, run.journal, front.Observer()};
  RunEnd end = ApplyUpdatePlan(core, run.state, plan);
  if (!std::holds_alternative<ends::Completed>(end)) return end;
  UpdateResult& result = run.state.Result;
  // A correction's report would be the week's again: the one written for the week stands.
  if (result.corrected) {
    front.Corrected(result);
  } else {
    front.ReportProblemPlayers(ProblemReport{run.state.Index, run.owners, result.week}, result);
  }
  return end;
}

}  // namespace tabulon
