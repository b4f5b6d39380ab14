// What the kit's tests share: a console on a headless terminal with the presets set, a console
// of its own for each case of a table, and expected screens drawn over the shaded backdrop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cp437.hpp"
#include "platform/terminal/console.hpp"
#include "screenkit/windows.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/screen_expect.hpp"

namespace tabulon::testing {

// `width` cells of row `row` from column `col` of the console's work page, as UTF-8.
inline std::string CellsAt(const Console& console, int row, int col, int width) {
  std::string cells;
  for (int i = 0; i < width; ++i) cells += static_cast<char>(console.ReadCell(row, col + i).ch);
  return Cp437ToUtf8(cells);
}

// A console of its own for one case of a table, with the case's keys waiting in its script.
struct ScriptedConsole {
  explicit ScriptedConsole(const std::vector<int>& keys = {}) {
    for (const int key : keys) terminal.AddKey(key);
  }
  HeadlessTerminal terminal;
  Console console{terminal};
};

class KitTest : public ::testing::Test {
 protected:
  KitTest() { WindowDefaults(styles_); }

  const TextScreen& Screen() const { return console_.Screen(); }

  std::string CellsAt(int row, int col, int width) const {
    return testing::CellsAt(console_, row, col, width);
  }

  HeadlessTerminal terminal_;
  Console console_{terminal_};
  WindowStyles styles_;
};

// The backdrop's colours: black on light grey wherever a row is not given.
inline ::testing::AssertionResult BackdropForeground(const TextScreen& screen, int page,
                                                     std::string_view expected) {
  return ScreenForeground(screen, page, expected, '0');
}
inline ::testing::AssertionResult BackdropBackground(const TextScreen& screen, int page,
                                                     std::string_view expected) {
  return ScreenBackground(screen, page, expected, '7');
}

}  // namespace tabulon::testing
