// The update's screens while it applies a week: the processing window and the index's progress
// marker, the pause mode menu, the players as they are written, the pauses and the first team
// missing, all drawn from what the core reports (UpdateScreens). Also the core's index and scan
// run on these screens, as the update runs them.
#pragma once

#include "update/core/download_stream.hpp"
#include "update/core/starter_index.hpp"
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
  void FirstTeamMissing(const std::string& download) override;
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

// The core's starter index (update/core/starter_index.hpp) with the progress marker drawn before
// each record, into `index`.
void BuildStarterIndex(UpdateContext& ctx, StarterIndex& index,
                       IndexAccess access = IndexAccess::kForUpdate);

// The core's first-team search, which clears the screen for the player display; when the first
// team is missing, it says so, leaves its note and ends the program with status 1.
void FindFirstTeam(UpdateContext& ctx, RunState& state, DownloadStream& download);

// The core's scan of the rest of the download file, the players shown as they are written;
// pauses after each player in pause mode 2, at every team line and at the end of the file in
// pause mode 3.
void ScanDownload(UpdateContext& ctx, RunState& state, DownloadStream& download);

}  // namespace tabulon
