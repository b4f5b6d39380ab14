// The screens' front end of a run: the core's questions asked, and what it tells shown, in the
// windows of the PC program (update/core/front_end.hpp says what each call is for). The program
// gives it the console and the rest (UpdateContext); the run's end it carries out itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update/core/front_end.hpp"
#include "update/screens/update_context.hpp"
#include "update/screens/update_screens.hpp"

namespace tabulon {

class ScreensFrontEnd final : public FrontEnd {
 public:
  ScreensFrontEnd(UpdateContext& ctx, RunState& state)
      : ctx_(ctx), screens_(ctx, state), name_(ctx.download_name) {}

  UpdateObserver& Observer() override { return screens_; }
  void RunBegins() override { ctx_.show_title(); }
  void RecoveryFound(const Recovery& recovery) override;
  bool AcceptHalfWrittenLeague(const Recovery& recovery) override;
  std::string ChooseDownloadFile() override;
  bool TryAnotherFile(const std::string& file) override;
  void StampMalformed(const std::string& typed, const std::string& why) override;
  std::optional<float> WeekOfPlay(const std::optional<DownloadStamp>& stamp,
                                  StoredWeek& league_week) override;
  bool AnswerConcern(const Concern& concern) override;
  bool ChooseAgainAfterRefusal(const Refusal& refusal) override;
  // After a NO the file prompt comes back, to choose the file meant.
  bool ChooseAgainAfterNo(const Concern&) override { return true; }
  void Corrected(const UpdateResult& result) override;
  void ReportProblemPlayers(const ProblemReport& report, UpdateResult& result) override;
  bool ConfirmUndo(const JournalEntry& entry, const std::vector<std::string>& changed) override;

 private:
  UpdateContext& ctx_;
  UpdateScreens screens_;
  // The name in the file prompt: the command line's at first, then the last one typed.
  std::string name_;
};

}  // namespace tabulon
