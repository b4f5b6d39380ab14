// The update's screens while it applies a week: the processing window and the index's progress
// marker, the pause mode menu, the players as they are written and the pauses, all drawn from
// what the core reports (UpdateScreens).
#pragma once

#include "update/core/update_core.hpp"
#include "update/screens/player_display.hpp"
#include "update/screens/update_context.hpp"

namespace tabulon {

// The screens of an update, drawn as the core reports its progress; asks for the pause mode
// once the week's index is built, and keeps it in the run's state. The players written
// are owed to the display (see player_display.hpp) until the screen is due to be shown, a pause
// draws over it, or the scan ends.
class UpdateScreens : public UpdateObserver {
 public:
  UpdateScreens(UpdateContext& ctx, RunState& state)
      : ctx_(ctx), state_(state), players_(ctx.console) {}

  void WeekBegins() override;
  void RosterPlaceReached() override;
  void IndexBuilt() override;
  void FirstTeamFound() override;
  void MayStop() override;
  void TeamReached() override;
  void PlayerWritten(const WrittenPlayer& player) override;
  void DownloadEnded() override;
  void ScanEnded() override;

 private:
  UpdateContext& ctx_;
  RunState& state_;
  PlayerDisplay players_;
};

// Draws the jumping progress marker (a diamond in one of five cells, black on cyan) at
// (row, col), then leaves the colours white on blue.
void ShowProgress(UpdateContext& ctx, int row, int col);

}  // namespace tabulon
