// The update's screens while it applies a week, drawn from what the core reports.
#include "update/screens/update_screens.hpp"

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "league/tables.hpp"
#include "screenkit/dialogs.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {
namespace {

constexpr int kProgressRow = 13;
constexpr int kProgressCol = 37;
constexpr char kDiamond = 4;

// The pause menu's lines, in its order, and the mode each chooses.
constexpr MenuItem<Pauses> kPauseItems[] = {
    {"NO PAUSES", Pauses::kNone},
    {"PAUSE AFTER EACH PLAYER", Pauses::kEachPlayer},
    {"PAUSE AFTER EACH NFL TEAM", Pauses::kEachTeam},
};

void ShowProcessingWindow(UpdateContext& ctx) {
  ClearScreen(ctx.console);
  OpenWindow(ctx.console, ctx.styles.NoticeStyle, {.row = 10, .col = 20, .shadow = true},
             {MessageLine("Processing Player Files"), MessageLine("Please Stand By"), ""});
}

Pauses AskPauseMode(UpdateContext& ctx) {
  for (;;) {
    if (const std::optional<MenuItem<Pauses>> item =
            ChooseFromMenu<Pauses>(ctx.console, ctx.styles.MenuStyle,
                                   {.row = 16, .col = 48, .shadow = true}, kPauseItems)) {
      ctx.answer =
          Ask(ctx.console, ctx.styles, {16, 27, std::string(item->text) + "?"}, Answer::kYes);
      if (ctx.answer == Answer::kYes) return item->value;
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

std::function<int()> ProgressPositions(std::uint32_t seed) {
  auto engine = std::make_shared<std::minstd_rand>(seed);
  return [engine] { return std::uniform_int_distribution<int>(1, 5)(*engine); };
}

void ShowProgress(UpdateContext& ctx, int row, int col) {
  std::string marker(5, ' ');
  marker[static_cast<std::size_t>(ctx.progress_position() - 1)] = kDiamond;
  ctx.console.Locate(row, col);
  ctx.console.SetColor(PcColor::kBlack, PcColor::kCyan);
  ctx.console.Print(marker);
  ctx.console.SetColor(PcColor::kWhite, PcColor::kBlue);
}

}  // namespace tabulon
