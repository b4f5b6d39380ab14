/*
 * Checks the text-mode screen model: writing at a cursor counted from 1 in the current colours, a
 * shown page apart from the work page, scrolling at the last row, clearing, and refusal of
 * positions off the screen. Each test starts from a fresh TextScreen and reads pages back through
 * helpers that take the expected rows separated by newlines.
 */
#include "platform/terminal/text_screen.hpp"

#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "tests/support/screen_expect.hpp"

namespace tabulon {
namespace {

using testing::ScreenBackground;
using testing::ScreenForeground;
using testing::ScreenText;

TEST(TextScreen, WritesAtTheCursorInTheCurrentColors) {
  TextScreen screen;
  screen.SetColor(14, 1);
  screen.Locate(2, 3);
  // The bytes are code page 437 and stay bytes in the cells: six characters from column 3 leave
  // the cursor at column 9 and put 0xB0 in column 5.
  screen.Print("AB\xB0\x10\x11\x04");
  EXPECT_TRUE(ScreenText(screen, 0, "\n\n  AB░►◄♦\n"));
  EXPECT_TRUE(ScreenForeground(screen, 0, "\n\n77EEEEEE\n"));
  EXPECT_TRUE(ScreenBackground(screen, 0, "\n\n00111111\n"));
  EXPECT_EQ(screen.CursorState().col, 9);
  EXPECT_EQ(screen.ReadCell(2, 5).ch, 0xB0);
}

TEST(TextScreen, OutputToAnotherPageStaysThereUntilCopiedOrShown) {
  TextScreen screen;
  screen.Print("base");
  // The first number is the page shown, the second the one written to, so "top" lands on page 1
  // while page 0 keeps "base".
  screen.SetPages(0, 1);
  screen.Locate(1, 1);
  screen.Print("top");
  EXPECT_TRUE(ScreenText(screen, 0, "base\n"));
  EXPECT_TRUE(ScreenText(screen, 1, "top\n"));

  screen.CopyPage(0, 2);
  EXPECT_TRUE(ScreenText(screen, 2, "base\n"));
  screen.SetPages(2, 2);
  EXPECT_EQ(screen.DisplayedPage(), 2);
  EXPECT_EQ(screen.WorkPage(), 2);
}

TEST(TextScreen, ALineWrittenOnTheLastRowScrollsTheWorkPageUp) {
  TextScreen screen;
  screen.Print("first");
  screen.Locate(25, 1);
  screen.Print("last");
  screen.NewLine();
  screen.Print("new");
  // Row 1's "first" scrolls off, "last" moves up to row 24 and "new" takes row 25.
  EXPECT_TRUE(ScreenText(screen, 0, std::string(24, '\n') + "last\nnew\n"));
}

TEST(TextScreen, EightyCharactersThenALineBreakMoveDownOneRowOnly) {
  TextScreen screen;
  screen.Print(std::string(80, 'x'));
  screen.NewLine();
  screen.Print("y");
  EXPECT_TRUE(ScreenText(screen, 0, std::string(80, 'x') + "\ny\n"));
}

TEST(TextScreen, ClearingFillsTheWorkPageInTheCurrentColors) {
  TextScreen screen;
  screen.Print("gone");
  screen.SetColor(7, 1);
  screen.ClearWorkPage();
  EXPECT_TRUE(ScreenText(screen, 0, ""));
  EXPECT_TRUE(ScreenBackground(screen, 0, "", '1'));
  EXPECT_EQ(screen.CursorState().row, 1);
}

TEST(TextScreen, PositionsOutsideTheScreenAreAnIllegalArgument) {
  TextScreen screen;
  for (auto [row, col] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      screen.Locate(row, col);
      ADD_FAILURE() << "no failure for " << row << "," << col;
    } catch (const TrappedFailure& failure) {
      // Every position off the screen fails with number 5; rows run from 1 to 25, columns from 1
      // to 80.
      EXPECT_EQ(failure.Number(), 5) << row << "," << col;
    }
  }
  EXPECT_THROW(screen.SetPages(8, 0), TrappedFailure);
}

}  // namespace
}  // namespace tabulon
