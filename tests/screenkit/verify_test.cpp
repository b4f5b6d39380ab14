// The yes/no question: its two boxes, the selector moved with Left and Right, the answer
// confirmed with Enter, and the screen and presets as they were afterwards.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/terminal/keys.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::BackdropBackground;
using testing::BackdropForeground;
using testing::ForEachCase;
using testing::KeyScriptExhausted;
using testing::OverBackdrop;
using testing::ScreenText;
using testing::ScriptedConsole;

// Every test starts on the shaded page 0, which the expected screens are drawn over.
class VerifyTest : public testing::KitTest {
 protected:
  void SetUp() override { ClearScreen(console_); }

  // Asks "Run Benchboss?" at row 8, column 20, starting from `answer`.
  void Ask(Answer& answer) {
    // Blanks around the question are passed on purpose; Verify trims them from the caller's
    // strings.
    std::string line1 = "  Run Benchboss?  ";
    std::string line2;
    Verify(console_, styles_, 8, 20, line1, line2, answer);
  }
};

// The question box with its shadow, in black on green; the answer box in white on green.
constexpr const char* kQuestionForeground = R"(








0000000000000000007
0000000000000000007
00000000000000000070000FFFFFFFFF
00000000000000000070000FFFFFFFFF
00000000000000000070000FFFFFFFFF
0000000000000000007
0000000000000000007777777777777777777777777
)";

// The background for the same screen: green (2) over the question box, with shadow cells of 0 next
// to and under it.
constexpr const char* kQuestionBackground = R"(







77777777777777777772222222222222222222222222
77777777777777777702222222222222222222222222
77777777777777777702222222222222222222222222
77777777777777777702222222222222222222222222
77777777777777777702222222222222222222222222
77777777777777777702222222222222222222222222
77777777777777777702222222222222222222222222
7777777777777777770000000000000000000000000
)";

// With no keys, Verify throws at its first wait. By then kNotAsked has become YES in the caller's
// variable, and the answer box is shown on page 2, above the question.
TEST_F(VerifyTest, TheAnswerBoxFramesYesFirst) {
  Answer answer = Answer::kNotAsked;
  EXPECT_THROW(Ask(answer), KeyScriptExhausted);
  EXPECT_EQ(answer, Answer::kYes);
  EXPECT_EQ(console_.DisplayedPage(), 2);
  EXPECT_TRUE(ScreenText(Screen(), 2, OverBackdrop(R"(







░░░░░░░░░░░░░░░░░░░╒═══════════════════════╕
░░░░░░░░░░░░░░░░░░░│    Run Benchboss?     │
░░░░░░░░░░░░░░░░░░░│                       │
░░░░░░░░░░░░░░░░░░░│   ╔═══════╗           │
░░░░░░░░░░░░░░░░░░░│   ║  YES  ║   NO      │
░░░░░░░░░░░░░░░░░░░│   ╚═══════╝           │
░░░░░░░░░░░░░░░░░░░╘═══════════════════════╛
)")));
  EXPECT_TRUE(BackdropForeground(Screen(), 2, kQuestionForeground));
  EXPECT_TRUE(BackdropBackground(Screen(), 2, kQuestionBackground));
}

// A single Right moves the selector to NO and updates the answer before the next key wait.
TEST_F(VerifyTest, RightMovesTheAnswerBoxToNo) {
  terminal_.AddKey(key::kRight);
  Answer answer = Answer::kNotAsked;
  EXPECT_THROW(Ask(answer), KeyScriptExhausted);
  EXPECT_EQ(answer, Answer::kNo);
  EXPECT_EQ(console_.DisplayedPage(), 2);  // the YES box was closed before the NO box opened
  EXPECT_TRUE(ScreenText(Screen(), 2, OverBackdrop(R"(







░░░░░░░░░░░░░░░░░░░╒═══════════════════════╕
░░░░░░░░░░░░░░░░░░░│    Run Benchboss?     │
░░░░░░░░░░░░░░░░░░░│                       │
░░░░░░░░░░░░░░░░░░░│            ╔══════╗   │
░░░░░░░░░░░░░░░░░░░│      YES   ║  NO  ║   │
░░░░░░░░░░░░░░░░░░░│            ╚══════╝   │
░░░░░░░░░░░░░░░░░░░╘═══════════════════════╛
)")));
  EXPECT_TRUE(BackdropForeground(Screen(), 2, R"(








0000000000000000007
0000000000000000007
00000000000000000070000000000000FFFFFFFF
00000000000000000070000000000000FFFFFFFF
00000000000000000070000000000000FFFFFFFF
0000000000000000007
0000000000000000007777777777777777777777777
)"));
}

// Left and Right switch between YES and NO, wrapping either way, and Enter confirms. Y, N and Esc
// are read and ignored. Afterwards page 0 is shown again.
TEST_F(VerifyTest, LeftAndRightSwitchAndEnterConfirms) {
  struct Case {
    const char* what;
    Answer start;
    std::vector<int> keys;
    Answer answer;
  };
  using enum Answer;
  const Case cases[] = {
      {"not asked yet counts as YES", kNotAsked, {key::kEnter}, kYes},
      {"Right, Right, Enter", kNotAsked, {key::kRight, key::kRight, key::kEnter}, kYes},
      {"Left from YES wraps to NO", kNotAsked, {key::kLeft, key::kEnter}, kNo},
      {"Left from NO", kNo, {key::kLeft, key::kEnter}, kYes},
      {"a NO left by an earlier question", kNo, {key::kEnter}, kNo},
      {"Y, N and Esc mean nothing", kYes, {'Y', 'n', key::kEsc, key::kEnter}, kYes},
      {"Right from YES", kYes, {key::kRight, key::kEnter}, kNo},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScriptedConsole run(c.keys);
    Answer answer = c.start;
    std::string line1 = "Sure?";
    std::string line2;
    EXPECT_EQ(Verify(run.console, styles_, 8, 20, line1, line2, answer), c.answer);
    EXPECT_EQ(answer, c.answer);
    // One wait per scripted key: Verify reads exactly up to the Enter and no further.
    EXPECT_EQ(run.terminal.KeyWaits(), static_cast<int>(c.keys.size()));
    EXPECT_EQ(run.console.DisplayedPage(), 0);
  });
}

// After NO is confirmed, the caller's lines are left trimmed at both ends and page 0 is unchanged.
// The cursor is hidden and the current colours are 15 on 2. The error and message styles keep
// their default colours, with Shadow 0.
TEST_F(VerifyTest, AfterwardsTheScreenAndThePresetsAreAsTheyWere) {
  const std::string before = DumpText(Screen(), 0);
  terminal_.AddKeys({key::kRight, key::kEnter});
  std::string line1 = "  Quit now?  ";
  std::string line2 = "   (all changes are saved)";
  Answer answer = Answer::kNotAsked;
  Verify(console_, styles_, 8, 20, line1, line2, answer);

  EXPECT_EQ(answer, Answer::kNo);
  // Both ends are trimmed: the leading blanks of line1 and line2 and the trailing blanks of line1
  // are gone.
  EXPECT_EQ(line1, "Quit now?");
  EXPECT_EQ(line2, "(all changes are saved)");
  EXPECT_EQ(console_.DisplayedPage(), 0);
  EXPECT_EQ(console_.WorkPage(), 0);
  EXPECT_EQ(DumpText(Screen(), 0), before);
  EXPECT_FALSE(Screen().CursorState().visible);
  EXPECT_EQ(Screen().Foreground(), 15);
  EXPECT_EQ(Screen().Background(), 2);

  WindowStyles defaults;
  WindowDefaults(defaults);
  // Only the colours are compared with the defaults; Shadow must read 0 whatever the defaults
  // hold.
  for (const auto& [name, got, want] :
       {std::tuple{"ErrorStyle", styles_.ErrorStyle, defaults.ErrorStyle},
        std::tuple{"MessageStyle", styles_.MessageStyle, defaults.MessageStyle}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(got.EdgeFg, want.EdgeFg);
    EXPECT_EQ(got.EdgeBg, want.EdgeBg);
    EXPECT_EQ(got.TextFg, want.TextFg);
    EXPECT_EQ(got.TextBg, want.TextBg);
    EXPECT_EQ(got.Shadow, 0);
  }
}

// A 30-character line widens the question box to 34 cells: the line, a blank on each side, and the
// two edges.
TEST_F(VerifyTest, ALongQuestionLineWidensTheBox) {
  std::string line1 = "A question longer than the box";
  std::string line2 = "no";
  Answer answer = Answer::kYes;
  EXPECT_THROW(Verify(console_, styles_, 8, 20, line1, line2, answer), KeyScriptExhausted);
  EXPECT_EQ(CellsAt(9, 20, 34), "│ A question longer than the box │");
  EXPECT_EQ(CellsAt(10, 20, 34), "│" + std::string(10, ' ') + "no" + std::string(20, ' ') + "│");
}

}  // namespace
}  // namespace tabulon
