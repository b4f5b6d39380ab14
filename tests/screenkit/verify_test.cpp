// The yes/no question: its two boxes, the selector moved with Left and Right, the answer
// confirmed with Enter, and the screen and presets as they were afterwards.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/keys.hpp"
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

class VerifyTest : public testing::KitTest {
 protected:
  void SetUp() override { ClearScreen(console_); }

  // Asks "Run Benchboss?" at row 8, column 20, starting from `answer`.
  void Ask(int& answer) {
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

TEST_F(VerifyTest, TheAnswerBoxFramesYesFirst) {
  int answer = 0;
  EXPECT_THROW(Ask(answer), KeyScriptExhausted);
  EXPECT_EQ(answer, 1);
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

TEST_F(VerifyTest, RightMovesTheAnswerBoxToNo) {
  terminal_.AddKey(key::kRight);
  int answer = 0;
  EXPECT_THROW(Ask(answer), KeyScriptExhausted);
  EXPECT_EQ(answer, 2);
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

TEST_F(VerifyTest, LeftAndRightSwitchAndEnterConfirms) {
  struct Case {
    const char* what;
    int start;
    std::vector<int> keys;
    int answer;
  };
  const Case cases[] = {
      {"0 counts as YES", 0, {key::kEnter}, 1},
      {"Right, Right, Enter", 0, {key::kRight, key::kRight, key::kEnter}, 1},
      {"Left from YES wraps to NO", 0, {key::kLeft, key::kEnter}, 2},
      {"Left from NO", 2, {key::kLeft, key::kEnter}, 1},
      {"a NO left by an earlier question", 2, {key::kEnter}, 2},
      {"Y, N and Esc mean nothing", 1, {'Y', 'n', key::kEsc, key::kEnter}, 1},
      {"Right from YES", 1, {key::kRight, key::kEnter}, 2},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScriptedConsole run(c.keys);
    int answer = c.start;
    std::string line1 = "Sure?";
    std::string line2;
    Verify(run.console, styles_, 8, 20, line1, line2, answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(run.terminal.KeyWaits(), static_cast<int>(c.keys.size()));
    EXPECT_EQ(run.console.DisplayedPage(), 0);
  });
}

TEST_F(VerifyTest, AfterwardsTheScreenAndThePresetsAreAsTheyWere) {
  const std::string before = DumpText(Screen(), 0);
  terminal_.AddKeys({key::kRight, key::kEnter});
  std::string line1 = "  Quit now?  ";
  std::string line2 = "   (all changes are saved)";
  int answer = 0;
  Verify(console_, styles_, 8, 20, line1, line2, answer);

  EXPECT_EQ(answer, 2);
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

TEST_F(VerifyTest, ALongQuestionLineWidensTheBox) {
  std::string line1 = "A question longer than the box";
  std::string line2 = "no";
  int answer = 1;
  EXPECT_THROW(Verify(console_, styles_, 8, 20, line1, line2, answer), KeyScriptExhausted);
  EXPECT_EQ(CellsAt(9, 20, 34), "│ A question longer than the box │");
  EXPECT_EQ(CellsAt(10, 20, 34), "│" + std::string(10, ' ') + "no" + std::string(20, ' ') + "│");
}

}  // namespace
}  // namespace tabulon
