// The update's screens while it applies a week, drawn from what the core reports.
#include "update/screens/update_screens.hpp"

#include <iterator>
#include <string>

#include "league/tables.hpp"
#include "platform/core/text.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"
#include "screenkit/windows.hpp"
#include "update/core/end_note.hpp"
#include "update/core/scan_loop.hpp"

namespace tabulon {
namespace {

constexpr int kProgressRow = 13;
constexpr int kProgressCol = 37;
constexpr char kDiamond = 4;

// The pause menu's lines, in its order, and the mode each chooses.
struct PauseItem {
  const char* text;
  Pauses mode;
};
constexpr PauseItem kPauseItems[] = {
    {"NO PAUSES", Pauses::kNone},
    {"PAUSE AFTER EACH PLAYER", Pauses::kEachPlayer},
    {"PAUSE AFTER EACH NFL TEAM", Pauses::kEachTeam},
};

LineList PauseMenuLines() {
  LineList lines;
  for (const PauseItem& item : kPauseItems) lines.emplace_back(item.text);
  return lines;
}

void ShowProcessingWindow(UpdateContext& ctx) {
  ClearScreen(ctx.console);
  OpenWindow(ctx.console, ctx.styles.NoticeStyle, {.row = 10, .col = 20, .shadow = true},
             {MessageLine("Processing Player Files"), MessageLine("Please Stand By"), ""});
}

Pauses AskPauseMode(UpdateContext& ctx) {
  for (;;) {
    const int choice = OpenWindow(ctx.console, ctx.styles.MenuStyle,
                                  {.row = 16, .col = 48, .shadow = true}, PauseMenuLines());
    if (choice >= 1 && choice <= static_cast<int>(std::size(kPauseItems))) {
      const PauseItem& item = kPauseItems[choice - 1];
      ctx.answer = Answer::kYes;
      std::string question = std::string(item.text) + "?";
      std::string second;
      if (Verify(ctx.console, ctx.styles, 16, 27, question, second, ctx.answer) == Answer::kYes) {
        return item.mode;
      }
    }
    // After a NO or Esc the menu is shown again; its window goes first, so however often the
    // user changes their mind the windows never pile up beyond the screen pages.
    CloseWindow(ctx.console);
  }
}

// The player display gets no colours of its own: the screen is cleared in those the last window
// left, white on green after the pause question, light grey on black after a team pause.
void ClearPlayerDisplay(Console& console) { console.ClearWorkPage(); }

void TeamPause(UpdateContext& ctx) {
  OpenWindow(ctx.console, ctx.styles.MessageStyle, {.row = 20, .col = 5, .shadow = true},
             {"PRESS ANY KEY"});
  CloseWindow(ctx.console);
  ClearPlayerDisplay(ctx.console);
}

}  // namespace

void UpdateScreens::WeekBegins() { ShowProcessingWindow(ctx_); }

void UpdateScreens::RosterPlaceReached() { ShowProgress(ctx_, kProgressRow, kProgressCol); }

void UpdateScreens::IndexBuilt() { state_.PauseMode = AskPauseMode(ctx_); }

void UpdateScreens::FirstTeamFound() { ClearPlayerDisplay(ctx_.console); }

void UpdateScreens::FirstTeamMissing(const std::string& download) {
  ctx_.leave_note(NoFirstTeamNote(download, kFirstTeamSearchLines));
  ctx_.console.Beep();
  OpenWindow(ctx_.console, ctx_.styles.MessageStyle, {.row = 10, .col = 20, .shadow = true},
             {"Can't Find Atlanta Falcons"});
}

void UpdateScreens::MayStop() { ctx_.console.CheckInterrupt(); }

void UpdateScreens::TeamReached() {
  if (state_.PauseMode != Pauses::kEachTeam) return;
  players_.DrawOwed();
  TeamPause(ctx_);
}

void UpdateScreens::PlayerWritten(const WrittenPlayer& player) {
  if (player.record.Slot == kBenchSlot) return;  // a bench player's week is written, not shown
  players_.Add(player.record, player.columns, state_.DisplayCount);
  if (state_.PauseMode == Pauses::kEachPlayer) {
    players_.DrawOwed();
    WaitKey(ctx_.console);
  }
}

void UpdateScreens::DownloadEnded() {
  if (state_.PauseMode != Pauses::kEachTeam) return;
  players_.DrawOwed();
  TeamPause(ctx_);
}

void UpdateScreens::ScanEnded() { players_.DrawOwed(); }

void ShowProgress(UpdateContext& ctx, int row, int col) {
  std::string marker(5, ' ');
  marker[static_cast<std::size_t>(ctx.progress_position() - 1)] = kDiamond;
  ctx.console.Locate(row, col);
  ctx.console.SetColor(PcColor::kBlack, PcColor::kCyan);
  ctx.console.Print(marker);
  ctx.console.SetColor(PcColor::kWhite, PcColor::kBlue);
}

void BuildStarterIndex(UpdateContext& ctx, StarterIndex& index, IndexAccess access) {
  index.clear();
  index = ReadStarterIndex(ctx.owners, access,
                           [&ctx] { ShowProgress(ctx, kProgressRow, kProgressCol); });
}

void FindFirstTeam(UpdateContext& ctx, RunState& state, DownloadStream& download) {
  UpdateScreens screens(ctx, state);
  UpdateCore core{ctx.owners, ctx.journal, screens};
  if (!SkipToFirstTeam(core.observer, state, download)) ExitProgram(1);
}

void ScanDownload(UpdateContext& ctx, RunState& state, DownloadStream& download) {
  UpdateScreens screens(ctx, state);
  UpdateCore core{ctx.owners, ctx.journal, screens};
  ReadTeamBlocks(core, state, download);
}

}  // namespace tabulon
