// The error trap's window: the nine lines with and without a friendly text, its place and
// colours, and the empty page 0 it leaves after the key.
#include "program/error_trap.hpp"

#include <gtest/gtest.h>

#include "screenkit/screen_services.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/screen_expect.hpp"

namespace tabulon {
namespace {

using testing::HeadlessTerminal;
using testing::KeyScriptExhausted;
using testing::ScreenBackground;
using testing::ScreenForeground;
using testing::ScreenText;

// A HeadlessTerminal supplies scripted keys and keeps the screen pages, the Console draws on it,
// and the ProgramContext carries console and styles into ShowErrorTrap.
class ErrorTrapTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the terminal must come before the console that
  // takes it, and the console before the context.
  HeadlessTerminal terminal;
  Console console{terminal};
  ProgramContext context{console};

  // WindowDefaults fills the styles the trap's window is drawn with; ClearScreen gives the blue
  // the background picture expects all round the window.
  void SetUp() override {
    WindowDefaults(context.styles);
    ClearScreen(console);
  }

  // The trap's window as it stands while it waits for the key: with no key to give, the wait
  // ends the test's run of the trap there.
  void ShowAndKeepWindow(int number) {
    // Whatever the trap drew before its key wait stays on the displayed page for the checks that
    // follow.
    EXPECT_THROW(ShowErrorTrap(context, number), KeyScriptExhausted);
  }
};

// Number 53 has a friendly text, so the nine inner lines are the number, that text, three empty
// lines, the three lines pointing to the manual and one more empty line; the window spans columns
// 19 to 62 and rows 7 to 17.
TEST_F(ErrorTrapTest, AnErrorWithAFriendlyTextPointsToTheManual) {
  ShowAndKeepWindow(53);
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(







                   ╒══════════════════════════════════════════╕
                   │                 ERROR 53                 │
                   │              FILE NOT FOUND              │
                   │                                          │
                   │                                          │
                   │                                          │
                   │   See the error message section at the   │
                   │    end of BNB.DOC for possible causes    │
                   │         and cures for this error         │
                   │                                          │
                   ╘══════════════════════════════════════════╛
)"));
  // A yellow edge round white text, the shadow light grey.
  EXPECT_TRUE(ScreenForeground(console.Screen(), console.DisplayedPage(), R"(







FFFFFFFFFFFFFFFFFFFEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF
FFFFFFFFFFFFFFFFFF7EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF
FFFFFFFFFFFFFFFFFF77777777777777777777777777777777777777777777F
)",
                               'F'));
  // Red inside, the shadow black one column left and one row below, the cleared blue around it.
  EXPECT_TRUE(ScreenBackground(console.Screen(), console.DisplayedPage(), R"(
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111114444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111104444444444444444444444444444444444444444444411111111111111111
11111111111111111100000000000000000000000000000000000000000000111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
)"));
}

// Again nine inner lines: the number, two request lines, three lines saying where to report, an
// empty line and two closing lines. The window still starts at column 19 and widens only to the
// right.
TEST_F(ErrorTrapTest, AnErrorWithoutAFriendlyTextAsksForAReport) {
  ShowAndKeepWindow(62);
  // The second request line is 41 characters, so this window is one column wider.
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(







                   ╒═══════════════════════════════════════════╕
                   │                 ERROR 62                  │
                   │     Please report this error and the      │
                   │ circumstances under which it occurred to: │
                   │              Tabulon developers           │
                   │              through the project          │
                   │              issue tracker                │
                   │                                           │
                   │  A corrected copy will be rushed to you   │
                   │              free of charge               │
                   ╘═══════════════════════════════════════════╛
)"));
}

// The file the failure concerns stands on the window's empty line, as the user knows it.
TEST_F(ErrorTrapTest, TheFileConcernedIsNamedOnTheEmptyLine) {
  EXPECT_THROW(ShowErrorTrap(context, 53, "./bnb"), KeyScriptExhausted);
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(







                   ╒══════════════════════════════════════════╕
                   │                 ERROR 53                 │
                   │              FILE NOT FOUND              │
                   │                                          │
                   │                  ./bnb                   │
                   │                                          │
                   │   See the error message section at the   │
                   │    end of BNB.DOC for possible causes    │
                   │         and cures for this error         │
                   │                                          │
                   ╘══════════════════════════════════════════╛
)"));
}

// Why a file may not be used, where the error's text alone does not say, stands under its name.
TEST_F(ErrorTrapTest, WhyTheFileMayNotBeUsedStandsUnderItsName) {
  EXPECT_THROW(ShowErrorTrap(context, 75, "./bnb", "others may change it"), KeyScriptExhausted);
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(







                   ╒══════════════════════════════════════════╕
                   │                 ERROR 75                 │
                   │          PATH/FILE ACCESS ERROR          │
                   │                                          │
                   │                  ./bnb                   │
                   │           others may change it           │
                   │   See the error message section at the   │
                   │    end of BNB.DOC for possible causes    │
                   │         and cures for this error         │
                   │                                          │
                   ╘══════════════════════════════════════════╛
)"));
}

// A printer that cannot print is named where a file's name stands, or the print service missing.
TEST_F(ErrorTrapTest, APrinterFailureSaysWhichPrinterOrThatThereIsNoPrintService) {
  EXPECT_THROW(ShowErrorTrap(context, 68, "", "no print service is running"), KeyScriptExhausted);
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(







                   ╒══════════════════════════════════════════╕
                   │                 ERROR 68                 │
                   │            DEVICE UNAVAILABLE            │
                   │                                          │
                   │       no print service is running        │
                   │                                          │
                   │   See the error message section at the   │
                   │    end of BNB.DOC for possible causes    │
                   │         and cures for this error         │
                   │                                          │
                   ╘══════════════════════════════════════════╛
)"));
  // ErrorTrapLines returns the inner text lines without drawing; the 15-character reason is
  // centred in 40 columns as 12 spaces before and 13 after, the odd space falling to the right.
  EXPECT_EQ(ErrorTrapLines(27, "", "printer: office")[3],
            "            printer: office             ");
}

TEST_F(ErrorTrapTest, AFileNameIsCutToTheWindowKeepingItsEnd) {
  const struct {
    const char* what;
    int number;
    std::string file;
    // Index into the LineList that ErrorTrapLines returns.
    std::size_t line;  // 0-based
    std::string shown;
  } cases[] = {
      {"beside a friendly text", 61, "GREENMAC.DTA", 3, "              GREENMAC.DTA              "},
      {"without one, between the maker and the closing lines", 62, "week5.cap", 6,
       "               week5.cap                "},
      {"forty characters are shown whole", 75, std::string(36, 'd') + ".cap", 3,
       std::string(36, 'd') + ".cap"},
      {"a longer name keeps its end", 75, "~/captures/season-2026/regular/week-05/week5.cap", 3,
       "...season-2026/regular/week-05/week5.cap"},
      {"a name in UTF-8 is shown in code page 437", 53, "Semaine 5 \xC3\x89t\xC3\xA9.CAP", 3,
       "           Semaine 5 \x90t\x82.CAP            "},
      {"and the end of a long one is cut by characters", 53, std::string(40, 'd') + "\xC3\xA9.cap",
       3, "..." + std::string(32, 'd') + "\x82.cap"},
  };
  testing::ForEachCase(cases, [](const auto& c) {
    const LineList lines = ErrorTrapLines(c.number, c.file);
    EXPECT_EQ(lines[c.line], c.shown);
    // The whole list must equal the one made without a file except at c.line, so a name never
    // shifts or alters another line.
    EXPECT_EQ(lines, [&] {
      LineList without = ErrorTrapLines(c.number);
      without[c.line] = c.shown;
      return without;
    }()) << "only that line differs";
  });
}

// With one key scripted, ShowErrorTrap returns instead of throwing, leaving page 0 both displayed
// and worked on, with nothing on it.
TEST_F(ErrorTrapTest, AfterTheKeyPageZeroIsShownAndEmpty) {
  terminal.AddKey('x');
  ShowErrorTrap(context, 57);
  // No key is left, so the trap read exactly one key, and 'x' was enough to end the wait.
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_EQ(console.DisplayedPage(), 0);
  EXPECT_EQ(console.WorkPage(), 0);
  EXPECT_TRUE(ScreenText(console.Screen(), 0, ""));
}

}  // namespace
}  // namespace tabulon
