// The player display: players owed and drawn later leave the very screen that drawing each at
// once leaves, however many scrolled away unseen and wherever the display began.
#include "update/screens/player_display.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/console.hpp"
#include "tests/support/headless_terminal.hpp"

namespace tabulon::testing {
namespace {

// The tenth player is "Player 10  WIDE RECEIVER  ..." with 10 catches this week.
PlayerRecord NumberedPlayer(int n) {
  PlayerRecord record;
  record.Name = "Player " + std::to_string(n);
  record.Slot = static_cast<std::int16_t>(5 + n % 3);
  record.NflTeam = static_cast<std::int16_t>(1 + n % 28);
  record.WeekRec = static_cast<std::int16_t>(n);
  return record;
}

// A screen with something on every row in other colours, the cursor at (row, col).
void FillScreenBefore(Console& console, int row, int col) {
  console.SetColor(PcColor::kYellow, PcColor::kRed);
  for (int r = 1; r <= kScreenRows; ++r) {
    console.Locate(r, 1);
    console.Print("earlier row " + std::to_string(r));
  }
  console.Locate(row, col);
}

struct Display {
  HeadlessTerminal terminal;
  Console console{terminal};
  int shown = 0;
};

TEST(PlayerDisplay, DrawingLaterLeavesTheScreenDrawingAtOnceLeaves) {
  const auto& columns = FormatOf(DownloadSection::kReceiving).columns;
  struct Start {
    int row;
    int col;
  };
  for (const Start start : {Start{1, 1}, Start{2, 1}, Start{13, 1}, Start{24, 1}, Start{25, 1},
                            Start{13, 30}, Start{25, 80}}) {
    for (const int players : {1, 11, 12, 13, 14, 27, 200}) {
      SCOPED_TRACE("from row " + std::to_string(start.row) + " column " +
                   std::to_string(start.col) + ", " + std::to_string(players) + " players");
      Display at_once;
      Display later;
      FillScreenBefore(at_once.console, start.row, start.col);
      FillScreenBefore(later.console, start.row, start.col);
      {
        PlayerDisplay each(at_once.console);
        PlayerDisplay owed(later.console);
        for (int n = 1; n <= players; ++n) {
          each.Add(NumberedPlayer(n), columns, at_once.shown);
          each.DrawOwed();
          owed.Add(NumberedPlayer(n), columns, later.shown);
        }
        owed.DrawOwed();
      }
      const TextScreen& expected = at_once.console.Screen();
      const TextScreen& actual = later.console.Screen();
      EXPECT_EQ(DumpText(actual, 0), DumpText(expected, 0));
      EXPECT_EQ(DumpForeground(actual, 0), DumpForeground(expected, 0));
      EXPECT_EQ(DumpBackground(actual, 0), DumpBackground(expected, 0));
      EXPECT_EQ(actual.CursorState().row, expected.CursorState().row);
      EXPECT_EQ(actual.CursorState().col, expected.CursorState().col);
      EXPECT_EQ(actual.Foreground(), expected.Foreground());
      EXPECT_EQ(actual.Background(), expected.Background());
      EXPECT_EQ(later.shown, players);
    }
  }
}

TEST(PlayerDisplay, CountsEachPlayerAndSwitchesColors) {
  Display display;
  PlayerDisplay players(display.console);
  const TextScreen& screen = display.console.Screen();
  players.Add(NumberedPlayer(1), FormatOf(DownloadSection::kReceiving).columns, display.shown);
  players.DrawOwed();
  EXPECT_EQ(display.shown, 1);
  EXPECT_EQ(screen.Foreground(), 1);
  EXPECT_EQ(screen.Background(), 7);
  players.Add(NumberedPlayer(2), FormatOf(DownloadSection::kReceiving).columns, display.shown);
  players.DrawOwed();
  EXPECT_EQ(display.shown, 2);
  EXPECT_EQ(screen.Foreground(), 7);
  EXPECT_EQ(screen.Background(), 1);
}

TEST(PlayerDisplay, PlayersStillOwedAreDrawnWhenTheDisplayGoes) {
  // An update ended by a failure shows its error window over the display as it stood.
  Display display;
  {
    PlayerDisplay players(display.console);
    players.Add(NumberedPlayer(7), FormatOf(DownloadSection::kReceiving).columns, display.shown);
  }
  const std::string text = DumpText(display.console.Screen(), 0);
  EXPECT_NE(text.find("Player 7"), std::string::npos) << text;
  EXPECT_NE(text.find("RECEIVING: NO: 7"), std::string::npos) << text;
}

}  // namespace
}  // namespace tabulon::testing
