// The screens' answers to the core's questions.
#include "update/screens/screens_front_end.hpp"

#include "screenkit/windows.hpp"
#include "update/screens/league_screens.hpp"
#include "update/screens/problem_report.hpp"
#include "update/screens/update_dialogue.hpp"

namespace tabulon {

// ShowRecovery leaves its window open after the key, so it is closed here before the run goes on.
void ScreensFrontEnd::RecoveryFound(const Recovery& recovery) {
  ShowRecovery(ctx_, recovery);
  CloseWindow(ctx_.console);
}

bool ScreensFrontEnd::AcceptHalfWrittenLeague(const Recovery& recovery) {
  // The question is asked over the message that says why.
  ShowRecovery(ctx_, recovery);
  // After a NO the recovery message is left open as it stands; only a YES closes it before
  // returning.
  if (!AskToAcceptHalfWrittenLeague(ctx_)) return false;
  CloseWindow(ctx_.console);
  return true;
}

// AskDownloadFile rewrites name_ with what was typed, so a later prompt starts from the last name
// given.
std::string ScreensFrontEnd::ChooseDownloadFile() { return AskDownloadFile(ctx_, name_); }

bool ScreensFrontEnd::TryAnotherFile(const std::string&) { return AskToTryAnotherFile(ctx_); }

void ScreensFrontEnd::StampMalformed(const std::string&, const std::string&) {
  ShowMalformedStamp(ctx_);
}

std::optional<float> ScreensFrontEnd::WeekOfPlay(const std::optional<DownloadStamp>& stamp,
                                                 StoredWeek& league_week) {
  // When it returns, the optional always holds a week, since AskWeekOfPlay asks again after each
  // NO until one is confirmed.
  return AskWeekOfPlay(ctx_, stamp, league_week);
}

bool ScreensFrontEnd::AnswerConcern(const Concern& concern) {
  return AskAboutConcern(ctx_, concern);
}

bool ScreensFrontEnd::ChooseAgainAfterRefusal(const Refusal& refusal) {
  // Always true: once the refusal's message has been shown, the file prompt comes back for another
  // choice.
  ShowRefusal(ctx_.console, ctx_.styles, refusal);
  return true;
}

void ScreensFrontEnd::Corrected(const UpdateResult& result) { ShowCorrected(ctx_, result); }

void ScreensFrontEnd::ReportProblemPlayers(const ProblemReport& report, UpdateResult& result) {
  ProblemPlayersReport(ctx_, report, result);
}

bool ScreensFrontEnd::ConfirmUndo(const JournalEntry& entry,
                                  const std::vector<std::string>& changed) {
  return AskToUndo(ctx_, entry, changed);
}

}  // namespace tabulon
