// The first-team search and the scan loop over the download file.
#include "update/scan_loop.hpp"

#include <bit>
#include <cstdint>
#include <string>

#include "league/tables.hpp"
#include "platform/errors.hpp"
#include "platform/text.hpp"
#include "screenkit/windows.hpp"
#include "update/end_note.hpp"
#include "update/sections.hpp"

namespace tabulon {
namespace {

constexpr char kFirstTeamLine[] = "ATLANTA FALCONS";

// The player display gets no colours of its own: the screen is cleared in those the last window
// left, white on green after the pause question, light grey on black after a team pause.
void ClearPlayerDisplay(Console& console) { console.ClearWorkPage(); }

void ShowMissingFirstTeam(UpdateContext& ctx) {
  ctx.console.Beep();
  OpenWindow(ctx.console, ctx.styles.MessageStyle, {.row = 10, .col = 20, .shadow = true},
             {"Can't Find Atlanta Falcons"});
}

void TeamPause(UpdateContext& ctx) {
  OpenWindow(ctx.console, ctx.styles.MessageStyle, {.row = 20, .col = 5, .shadow = true},
             {"PRESS ANY KEY"});
  CloseWindow(ctx.console);
  ClearPlayerDisplay(ctx.console);
}

// The team check: the first NFL team, in TeamName order, whose name the line holds.
void CheckTeamLine(UpdateContext& ctx, RunState& state, const std::string& line) {
  const std::uint32_t teams = TeamsNamedIn(line);
  if (teams == 0) return;
  state.CurrentTeam = std::countr_zero(teams) + 1;
  if (state.PauseMode == kPauseEachTeam) TeamPause(ctx);
}

// Every reader whose header test the line passes, in this order; a line that passes two runs
// both, the second starting where the first stopped.
void DispatchSections(UpdateContext& ctx, RunState& state, DownloadStream& download,
                      const StarterLookup& players, const std::string& line) {
  if (IsPassingHeader(line)) ScanPassing(ctx, state, download, players);
  if (IsReceivingHeader(line)) ScanReceiving(ctx, state, download, players);
  if (IsInterceptionsHeader(line)) ScanInterceptions(ctx, state, download, players);
  if (IsSacksHeader(line)) ScanSacks(ctx, state, download, players);
  if (IsRushingHeader(line)) ScanRushing(ctx, state, download, players);
}

}  // namespace

void FindFirstTeam(UpdateContext& ctx, RunState& state, DownloadStream& download) {
  for (int i = 1; i <= kFirstTeamSearchLines && !download.AtEnd(); ++i) {
    if (UpperCase(download.ReadLine()).find(kFirstTeamLine) != std::string::npos) {
      state.CurrentTeam = kAtlantaFalcons;
      ClearPlayerDisplay(ctx.console);
      return;
    }
  }
  ctx.leave_note(NoFirstTeamNote(download.Name(), kFirstTeamSearchLines));
  ShowMissingFirstTeam(ctx);
  ExitProgram(1);
}

void ScanDownload(UpdateContext& ctx, RunState& state, DownloadStream& download) {
  const StarterLookup players(state.index);
  std::string line;  // its room used again for every line
  for (int i = 1; i <= kScanLines; ++i) {
    ctx.console.CheckInterrupt();
    if (download.AtEnd()) {
      if (state.PauseMode == kPauseEachTeam) TeamPause(ctx);
      return;
    }
    download.ReadLine(line);
    TrimAndUpperCase(line);
    CheckTeamLine(ctx, state, line);
    DispatchSections(ctx, state, download, players, line);
  }
}

}  // namespace tabulon
