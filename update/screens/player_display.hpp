// The update's player display: every starter written shows as two centred rows, its name line
// and its figure line, in alternating colours, scrolling up the screen.
//
// A worst-case week writes tens of thousands of starters, and the terminal is shown at most about
// 60 times a second: nearly all of them scroll away before anyone could see them. So a player is
// owed rather than drawn, and the players owed are drawn when the screen is next due to be shown
// or when anything else is about to be drawn. Of a long run of players owed only the last
// kPlayersToFillScreen are drawn: their rows alone decide the whole screen, so what is shown is
// the same, cell for cell, as if every player had been drawn.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "league/records.hpp"
#include "platform/terminal/console.hpp"
#include "update/core/download_format.hpp"

namespace tabulon {

class PlayerDisplay {
 public:
  explicit PlayerDisplay(Console& console) : console_(console) {}
  // Draws what is still owed: an update ended by a failure shows its error window over the
  // display as it stood.
  ~PlayerDisplay();
  PlayerDisplay(const PlayerDisplay&) = delete;
  PlayerDisplay& operator=(const PlayerDisplay&) = delete;

  // Counts one more player shown in `display_count` and shows `record`'s name and the weekly
  // figures of `columns`: now, when the screen is due to be shown, or later; blue on light grey
  // for an odd count, light grey on blue for an even one.
  void Add(const PlayerRecord& record, std::span<const SectionColumn> columns, int& display_count);
  // Draws every player owed, in order.
  void DrawOwed();

  // Two rows a player: this many cover the 25 rows and leave the last one blank whatever row
  // the first began on, so nothing drawn before them shows once they are drawn.
  static constexpr std::size_t kPlayersToFillScreen = 13;

 private:
  struct Owed {
    PlayerRecord record;
    std::span<const SectionColumn> columns;
    int display_count = 0;  // picks its colours
  };

  void Draw(const Owed& player);

  Console& console_;
  std::array<Owed, kPlayersToFillScreen> owed_;  // a ring, oldest at first_
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace tabulon
