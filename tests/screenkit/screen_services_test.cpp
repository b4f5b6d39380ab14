// The backdrop, the double-line box, key reading and the error tune.
#include "screenkit/screen_services.hpp"

#include <gtest/gtest.h>

#include "platform/terminal/keys.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::BackdropBackground;
using testing::BackdropForeground;
using testing::ForEachCase;
using testing::OverBackdrop;
using testing::ScreenBackground;
using testing::ScreenForeground;
using testing::ScreenText;

// Each test starts from KitTest's fresh console and default styles.
class ScreenServicesTest : public testing::KitTest {};

// Two notice windows are opened, one on each of pages 1 and 2. ClearScreen must bring both the
// displayed and the work page back to 0, shade page 0, and make 15 on 1 current.
TEST_F(ScreenServicesTest, ClearScreenShadesPageZeroAndDropsEveryWindow) {
  // These colours must not survive the clear.
  console_.SetColor(14, 4);
  console_.Print("old text on the base screen");
  WindowSpec spec = styles_.NoticeStyle;
  spec.Row = 3;
  spec.Col = 3;
  LineList lines{"one"};
  Windows(console_, spec, lines, "", "");
  Windows(console_, spec, lines, "", "");
  // Without both windows open, the checks below would pass trivially.
  ASSERT_EQ(console_.DisplayedPage(), 2);

  ClearScreen(console_);
  EXPECT_EQ(console_.DisplayedPage(), 0);
  EXPECT_EQ(console_.WorkPage(), 0);
  EXPECT_TRUE(ScreenText(Screen(), 0, OverBackdrop("")));
  EXPECT_TRUE(BackdropForeground(Screen(), 0, ""));
  EXPECT_TRUE(BackdropBackground(Screen(), 0, ""));
  EXPECT_EQ(Screen().Foreground(), 15);
  EXPECT_EQ(Screen().Background(), 1);
  // The other pages are not cleared: the windows are only out of view.
  EXPECT_EQ(Screen().PageCells(1)[2 * 80 + 2].ch, 213);  // ╒ of the window on page 1
}

// DrawBox takes top, left, bottom and right, edges included: rows 9 to 12 give four rows with two
// blank rows inside. Every cell takes the colours current at the call, here 14 on 1.
TEST_F(ScreenServicesTest, DrawBoxFramesAndBlanksTheInsideInTheCurrentColors) {
  ClearScreen(console_);
  console_.SetColor(14, 1);
  DrawBox(console_, 9, 10, 12, 70);
  EXPECT_TRUE(ScreenText(Screen(), 0, OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                                                           ║
░░░░░░░░░║                                                           ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝
)")));
  EXPECT_TRUE(BackdropForeground(Screen(), 0, R"(








000000000EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
000000000EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
000000000EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
000000000EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
)"));
  EXPECT_TRUE(BackdropBackground(Screen(), 0, R"(








7777777771111111111111111111111111111111111111111111111111111111111111
7777777771111111111111111111111111111111111111111111111111111111111111
7777777771111111111111111111111111111111111111111111111111111111111111
7777777771111111111111111111111111111111111111111111111111111111111111
)"));
  // The cursor rests hidden just right of the bottom-right corner.
  EXPECT_EQ(console_.CursorRow(), 12);
  // One column right of `right` (70), on the bottom row.
  EXPECT_EQ(console_.CursorCol(), 71);
  EXPECT_FALSE(Screen().CursorState().visible);
}

// When the edges touch, there is no inside to blank; only corners and the edges between them are
// drawn.
TEST_F(ScreenServicesTest, DrawBoxWithNoInsideDrawsOnlyEdgesAndCorners) {
  struct Case {
    const char* what;
    int top, left, bottom, right;
    const char* screen;
  };
  const Case cases[] = {
      {"bottom = top + 1", 1, 1, 2, 4, "╔══╗\n╚══╝\n"},
      {"right = left + 1", 1, 1, 3, 2, "╔╗\n║║\n╚╝\n"},
  };
  ForEachCase(cases, [&](const auto& c) {
    // ClearWorkPage rather than ClearScreen, so the expected screens carry no backdrop.
    console_.ClearWorkPage();
    DrawBox(console_, c.top, c.left, c.bottom, c.right);
    EXPECT_TRUE(ScreenText(Screen(), 0, c.screen));
  });
}

// PollKey never waits: it gives 0 when no key is waiting and takes the key when one is. KeyWaits
// stays 0 throughout.
TEST_F(ScreenServicesTest, PollKeyTakesAWaitingKeyOrGivesZeroAtOnce) {
  EXPECT_EQ(PollKey(console_), 0);
  terminal_.AddKey(key::kUp);
  EXPECT_EQ(PollKey(console_), 18432);
  EXPECT_EQ(terminal_.KeysLeft(), 0u);
  EXPECT_EQ(PollKey(console_), 0);
  EXPECT_EQ(terminal_.KeyWaits(), 0);
}

// Each WaitKey call counts one wait. 'a' and 'A' come back as 97 and 65, with no folding to one
// case.
TEST_F(ScreenServicesTest, WaitKeyGivesKeyCodesWithoutFoldingCase) {
  terminal_.AddKeys({'a', 'A', key::kCtrlRight});
  EXPECT_EQ(WaitKey(console_), 97);
  EXPECT_EQ(WaitKey(console_), 65);
  EXPECT_EQ(WaitKey(console_), 29696);
  EXPECT_EQ(terminal_.KeyWaits(), 3);
}

// At 150 quarter notes a minute a quarter lasts 400 ms, so a 64th is 25 ms and a 16th 100 ms. Each
// note sounds for three quarters of its length and rests for the remainder, and each pitch is
// below the one before.
TEST_F(ScreenServicesTest, TuneOneIsTheFallingStaccatoErrorTune) {
  PlayTune(console_, kErrorTune);
  ASSERT_EQ(terminal_.Tunes().size(), 1u);
  const auto& notes = terminal_.Tunes()[0];
  ASSERT_EQ(notes.size(), 7u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    const double length = i + 1 < notes.size() ? 25 : 100;  // six 64ths and a 16th at 150 a minute
    EXPECT_NEAR(notes[i].sound_ms + notes[i].rest_ms, length, 1e-9);
    EXPECT_NEAR(notes[i].sound_ms, length * 3 / 4, 1e-9);
    if (i > 0) {
      EXPECT_LT(notes[i].frequency_hz, notes[i - 1].frequency_hz);
    }
  }
}

// Only the error tune's number plays; 0 and 2 add no tune at all.
TEST_F(ScreenServicesTest, OtherTuneNumbersPlayNothing) {
  PlayTune(console_, 0);
  PlayTune(console_, 2);
  EXPECT_TRUE(terminal_.Tunes().empty());
}

}  // namespace
}  // namespace tabulon
