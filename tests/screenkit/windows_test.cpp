// The window engine: geometry, edges, shadow, captions, the page stack, key waits, the menu loop
// and the stops for wrong descriptions.
#include "screenkit/windows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/screen_services.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::BackdropBackground;
using testing::BackdropForeground;
using testing::ForEachCase;
using testing::KeyScriptExhausted;
using testing::OverBackdrop;
using testing::ScreenBackground;
using testing::ScreenForeground;
using testing::ScreenText;
using testing::ScriptedConsole;

// Tests for Windows, CloseWindow, WindowDefaults and VideoState, run against a recorded console
// and terminal; each test checks the cells, colours, pages, cursor, tones and key waits left
// behind. Each window is drawn on the page above the displayed one, and that page becomes both the
// displayed page and the work page; CloseWindow steps back down one page. Kind 1 takes one key
// code into Result. Kind 2 pads the caller's lines, moves a wrapping bar with Up and Down, and
// ends with the line number on Enter or -1 on Esc. Every call resets Shadow to 0, and a wrong
// description throws WindowStop with page 0 shown. ScriptedConsole gives a fresh console fed with
// its own keys; when those keys run out, the next wait throws KeyScriptExhausted, which lets a
// test stop the loop in mid-wait.
class WindowsTest : public testing::KitTest {
 protected:
  // A window description of the given kind and edge at (row, col) with easily told-apart
  // colours: edge 1 on 2, text 3 on 4, bar 5 on 6, title 9 on 7, footer 10 on 1.
  static WindowSpec Plain(int kind, int edge, int row, int col) {
    WindowSpec spec;
    // Kind and edge are cast without checks, so tests can pass kinds such as 3 and -1 and edges
    // such as 5 and -1.
    spec.Kind = static_cast<WindowKind>(kind);
    spec.Edge = static_cast<std::int16_t>(edge);
    spec.Row = static_cast<std::int16_t>(row);
    spec.Col = static_cast<std::int16_t>(col);
    spec.EdgeFg = 1;
    spec.EdgeBg = 2;
    spec.TextFg = 3;
    spec.TextBg = 4;
    spec.HighFg = 5;
    spec.HighBg = 6;
    spec.TitleFg = 9;
    spec.TitleBg = 7;
    spec.FooterFg = 10;
    spec.FooterBg = 1;
    return spec;
  }

  // Counts the terminal's tones and fails the test if any tone is not the menu click: 37 Hz for
  // 1000/18.2 ms, about 54.95 ms.
  int Clicks() const {
    int clicks = 0;
    for (const auto& note : terminal_.Tones()) {
      EXPECT_EQ(note.frequency_hz, 37);
      EXPECT_NEAR(note.sound_ms, 1000 / 18.2, 1e-9);
      ++clicks;
    }
    return clicks;
  }
};

TEST_F(WindowsTest, ANoticeWithTitleAndShadowIsDrawnOnTheNextPageOverTheBackdrop) {
  ClearScreen(console_);
  console_.Locate(2, 3);
  WindowSpec& notice = styles_.NoticeStyle;
  notice.Row = 3;
  notice.Col = 5;
  // The shadow is the window's outline moved one row down and one column left. Here that covers
  // column 4 of rows 4 to 7 and columns 4 to 13 of row 7, in 7 on 0, over the backdrop's own
  // characters.
  notice.Shadow = 1;
  LineList lines{"HELLO", "WORLD!"};
  // The width is the longest line plus four: "WORLD!" gives 10 columns, 5 to 14.
  Windows(console_, notice, lines, " Hi ", "");

  EXPECT_TRUE(ScreenText(Screen(), 1, OverBackdrop(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░╒══ Hi ══╕
░░░░│ HELLO  │
░░░░│ WORLD! │
░░░░╘════════╛
)")));
  EXPECT_TRUE(BackdropForeground(Screen(), 1, R"(


0000FFFFFFFFFF
0007FFFFFFFFFF
0007FFFFFFFFFF
0007FFFFFFFFFF
0007777777777
)"));
  EXPECT_TRUE(BackdropBackground(Screen(), 1, R"(


77773333333333
77703333333333
77703333333333
77703333333333
7770000000000
)"));
  EXPECT_TRUE(ScreenText(Screen(), 0, OverBackdrop("")));  // the page below is untouched
  EXPECT_EQ(console_.DisplayedPage(), 1);
  EXPECT_EQ(console_.WorkPage(), 1);
  EXPECT_EQ(notice.Result, 0);
  // The call clears Shadow, so a preset that is used again draws no shadow unless Shadow is set
  // again.
  EXPECT_EQ(notice.Shadow, 0);
  EXPECT_EQ(console_.CursorRow(), 2);
  EXPECT_EQ(console_.CursorCol(), 3);
  EXPECT_FALSE(Screen().CursorState().visible);
  EXPECT_EQ(Screen().Foreground(), 15);  // the title's colours were the last used
  EXPECT_EQ(Screen().Background(), 3);
  // A notice is kind 0, so it reads no keys.
  EXPECT_EQ(terminal_.KeyWaits(), 0);
}

TEST_F(WindowsTest, OpeningAndClosingReachTheTerminalBeforeTheCallReturns) {
  ClearScreen(console_);
  // Flushing first makes sure the counts below only see output from Windows and CloseWindow.
  console_.Flush();
  WindowSpec& notice = styles_.NoticeStyle;
  notice.Row = 10;
  notice.Col = 30;
  LineList lines{"Please Stand By"};
  Windows(console_, notice, lines, "", "");
  int shows = terminal_.Shows();
  // A second flush that shows nothing new proves the call had already sent its drawing.
  console_.Flush();
  EXPECT_EQ(terminal_.Shows(), shows);  // nothing was left waiting to be shown

  CloseWindow(console_);
  shows = terminal_.Shows();
  console_.Flush();
  EXPECT_EQ(terminal_.Shows(), shows);
}

TEST_F(WindowsTest, EachEdgeTypeHasItsOwnCornersAndLines) {
  struct Case {
    int edge;
    const char* screen;
  };
  // clang-format off
  const Case cases[] = {
      {0, "      \n  AB  \n      \n"},
      {1, "┌────┐\n│ AB │\n└────┘\n"},
      {2, "╔════╗\n║ AB ║\n╚════╝\n"},
      {3, "╒════╕\n│ AB │\n╘════╛\n"},
      {4, "╦════╦\n║ AB ║\n╚════╝\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE("edge " + std::to_string(c.edge));
    // Closing before each case keeps every drawing on page 1 instead of stacking pages.
    CloseWindow(console_);
    WindowSpec spec = Plain(0, c.edge, 1, 1);
    LineList lines{"AB"};
    Windows(console_, spec, lines, "", "");
    EXPECT_TRUE(ScreenText(Screen(), 1, c.screen));
    // Edge 0 draws blanks, but they still take the edge colours; the blanks that pad the text take
    // the text colours.
    EXPECT_TRUE(ScreenForeground(Screen(), 1, "111111\n133331\n111111\n"));
    EXPECT_TRUE(ScreenBackground(Screen(), 1, "222222\n244442\n222222\n"));
  }
}

TEST_F(WindowsTest, LinesArePaddedToTheLongestAndAnEmptyLongestGivesAFourColumnWindow) {
  WindowSpec spec = Plain(0, 1, 2, 3);
  LineList lines{"A", "", "ABC"};
  // The longest line, "ABC", sets the width at 3 + 4 = 7, and the shorter lines are filled with
  // blanks.
  Windows(console_, spec, lines, "", "");
  WindowSpec empty = Plain(0, 1, 2, 12);
  LineList nothing{""};
  // This second window goes on page 2, which starts as a copy of page 1, so both windows are
  // visible there.
  Windows(console_, empty, nothing, "", "");
  EXPECT_TRUE(ScreenText(Screen(), 2, R"(

  ┌─────┐  ┌──┐
  │ A   │  │  │
  │     │  └──┘
  │ ABC │
  └─────┘
)"));
  EXPECT_EQ(lines, (LineList{"A", "", "ABC"}));  // only menus change the caller's lines
}

TEST_F(WindowsTest, TitleAndFooterAreCentredOverTheEdgesAndALongTitleStartsLeftOfTheWindow) {
  WindowSpec spec = Plain(0, 2, 2, 10);
  LineList lines{"X"};
  // The 14-character title is centred over a window 5 columns wide (columns 10 to 14). It runs
  // from column 5 to 18 and hides the whole top edge. The footer "ab" takes columns 11 and 12 of
  // the bottom edge.
  Windows(console_, spec, lines, " A LONG TITLE ", "ab");
  EXPECT_TRUE(ScreenText(Screen(), 1, R"(

     A LONG TITLE 
         ║ X ║
         ╚ab═╝
)"));
  EXPECT_TRUE(ScreenForeground(Screen(), 1, R"(

7777999999999999997
77777777713331
7777777771AA11
)"));
  EXPECT_TRUE(ScreenBackground(Screen(), 1, R"(

0000777777777777770
00000000024442
00000000021122
)"));
  EXPECT_EQ(Screen().Foreground(), 10);  // the footer was written last
  EXPECT_EQ(Screen().Background(), 1);
}

TEST_F(WindowsTest, TheColourPairLeftIsTheLastOneTheDrawingUsed) {
  struct Case {
    const char* what;
    const char* title;
    const char* footer;
    int shadow;
    int fg, bg;
  };
  // The expected pairs follow the drawing order: edge 1 on 2, then the shadow 7 on 0, then the
  // title 9 on 7, then the footer 10 on 1. A later part wins whenever it is drawn.
  const Case cases[] = {
      {"edge only", "", "", 0, 1, 2},
      {"shadow", "", "", 1, 7, 0},
      {"title", "T", "", 0, 9, 7},
      {"title over shadow", "T", "", 1, 9, 7},
      {"footer", "", "F", 0, 10, 1},
      {"footer over shadow", "", "F", 1, 10, 1},
      {"footer over title", "T", "F", 1, 10, 1},
  };
  ForEachCase(cases, [&](const auto& c) {
    WindowSpec spec = Plain(0, 1, 5, 5);
    spec.Shadow = static_cast<std::int16_t>(c.shadow);
    LineList lines{"text"};
    Windows(console_, spec, lines, c.title, c.footer);
    EXPECT_EQ(Screen().Foreground(), c.fg);
    EXPECT_EQ(Screen().Background(), c.bg);
    CloseWindow(console_);
  });
}

TEST_F(WindowsTest, AMessageWaitsForOneKeyAndReturnsItsCode) {
  struct Case {
    int key;
    int result;
  };
  const Case cases[] = {{key::kEnter, 13}, {key::kRight, 19712}, {'a', 97}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The spare 'z' must still be waiting afterwards, which shows that exactly one key was taken.
    ScriptedConsole run({c.key, 'z'});
    WindowSpec spec = styles_.MessageStyle;
    spec.Row = 2;
    spec.Col = 2;
    spec.Shadow = 1;
    LineList lines{"Message"};
    Windows(run.console, spec, lines, "", "");
    EXPECT_EQ(spec.Result, c.result);
    EXPECT_EQ(spec.Shadow, 0);
    EXPECT_EQ(run.terminal.KeyWaits(), 1);  // it slept for the key rather than polling
    EXPECT_EQ(run.terminal.KeysLeft(), 1u);
    EXPECT_EQ(run.console.DisplayedPage(), 1);  // the message stays up until closed
  }
}

TEST_F(WindowsTest, EveryKindButOneAndTwoIsDisplayOnlyWithResultZero) {
  // Kinds 0, 3 and -1 all behave as display-only windows.
  for (const int kind : {0, 3, -1}) {
    SCOPED_TRACE(kind);
    ScriptedConsole run({'a'});
    WindowSpec spec = Plain(kind, 1, 2, 2);
    // A stale Result is overwritten with 0, not kept.
    spec.Result = 99;
    LineList lines{"Notice"};
    Windows(run.console, spec, lines, "", "");
    EXPECT_EQ(spec.Result, 0);
    EXPECT_EQ(run.terminal.KeysLeft(), 1u);  // the waiting key is left for whoever reads next
    EXPECT_EQ(run.terminal.KeyWaits(), 0);
    EXPECT_EQ(lines, LineList{"Notice"});
  }
}

TEST_F(WindowsTest, AMessageIsShownCompleteBeforeItWaits) {
  ClearScreen(console_);
  WindowSpec& message = styles_.MessageStyle;
  message.Row = 10;
  message.Col = 20;
  LineList lines{"Can't find the file!"};
  // No keys are scripted, so the message's wait throws; the window must already be complete on
  // page 1 when that happens.
  EXPECT_THROW(Windows(console_, message, lines, "", " Press Any Key "), KeyScriptExhausted);
  EXPECT_EQ(console_.DisplayedPage(), 1);
  EXPECT_TRUE(ScreenText(Screen(), 1, OverBackdrop(R"(









░░░░░░░░░░░░░░░░░░░╔══════════════════════╗
░░░░░░░░░░░░░░░░░░░║ Can't find the file! ║
░░░░░░░░░░░░░░░░░░░╚═══ Press Any Key ════╝
)")));
  EXPECT_TRUE(BackdropForeground(Screen(), 1, R"(









0000000000000000000000000000000000000000000
00000000000000000000FFFFFFFFFFFFFFFFFFFFFF
00000000000000000000000FFFFFFFFFFFFFFF
)"));
  EXPECT_TRUE(BackdropBackground(Screen(), 1, R"(









7777777777777777777222222222222222222222222
7777777777777777777222222222222222222222222
7777777777777777777222222222222222222222222
)"));
}

TEST_F(WindowsTest, AWindowThatFitsExactlyIsAccepted) {
  struct Case {
    const char* what;
    int start_page;
    int row, col;
    int lines;
    int bottom, right;
  };
  // Each case puts a bottom-right corner exactly on a limit. 23 lines plus two edges reach row 25,
  // and an empty line gives width 4, so column 77 ends at column 80.
  const Case cases[] = {
      {"23 lines from row 1", 0, 1, 1, 23, 25, 4},
      {"right edge in column 80", 0, 1, 77, 1, 3, 80},
      {"page 6 on display draws on page 7", 6, 1, 1, 1, 3, 4},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScriptedConsole run;
    run.console.SetPages(c.start_page, c.start_page);
    WindowSpec spec = Plain(0, 1, c.row, c.col);
    // Empty lines keep the width at the minimum of 4.
    LineList lines(static_cast<std::size_t>(c.lines), "");
    Windows(run.console, spec, lines, "", "");
    EXPECT_EQ(run.console.DisplayedPage(), c.start_page + 1);
    EXPECT_EQ(run.console.ReadCell(c.bottom, c.right).ch, 217);  // ┘
  });
}

TEST_F(WindowsTest, WrongDescriptionsStopWithTheFirstFailingCheck) {
  struct Case {
    const char* what;
    int page;
    int kind, row, col, edge;
    LineList lines;
    const char* message;
  };
  const LineList one{"X"};
  // clang-format off
  const Case cases[] = {
      {"page 7 on display", 7, 0, 1, 1, 1, one, "Error: Windows - not enough video pages"},
      {"pages before lines", 7, 0, 1, 1, 1, {}, "Error: Windows - not enough video pages"},
      {"no lines", 0, 0, 1, 1, 1, {}, "Error: Windows - text array dimensioned incorrectly"},
      {"lines before position", 0, 0, 0, 0, 9, {},
       "Error: Windows - text array dimensioned incorrectly"},
      {"row 0", 0, 0, 0, 1, 1, one, "Error: Windows - part of window is off screen"},
      {"column 0", 0, 0, 1, 0, 1, one, "Error: Windows - part of window is off screen"},
      {"24 lines from row 1", 0, 0, 1, 1, 1, LineList(24, "X"),
       "Error: Windows - part of window is off screen"},
      {"right edge in column 81", 0, 0, 1, 78, 1, {""},
       "Error: Windows - part of window is off screen"},
      {"menu padding counts", 0, 2, 1, 74, 1, {""},
       "Error: Windows - part of window is off screen"},
      {"position before edge", 0, 0, 0, 1, 9, one,
       "Error: Windows - part of window is off screen"},
      {"edge 5", 0, 0, 1, 1, 5, one, "Error: Windows - Edge line type incorrect"},
      {"edge -1", 0, 0, 1, 1, -1, one, "Error: Windows - Edge line type incorrect"},
  };
  // clang-format on
  ForEachCase(cases, [&](const auto& c) {
    ScriptedConsole run;
    // Even a case that starts with page 7 displayed must end on page 0 once it stops.
    run.console.SetPages(c.page, c.page);
    WindowSpec spec = Plain(c.kind, c.edge, c.row, c.col);
    LineList lines = c.lines;
    try {
      Windows(run.console, spec, lines, "", "");
      ADD_FAILURE() << "no stop";
    } catch (const WindowStop& stop) {
      EXPECT_STREQ(stop.what(), c.message);
    }
    EXPECT_EQ(run.console.DisplayedPage(), 0);  // the base screen is shown for the message
    EXPECT_EQ(run.console.WorkPage(), 0);
  });
}

TEST_F(WindowsTest, AMenuThatStopsHasAlreadyPaddedTheCallersLines) {
  // Edge 7 fails the checks, but the padding of the lines happens before the edge check, so the
  // caller's lines are already changed.
  WindowSpec spec = Plain(2, 7, 1, 1);
  LineList lines{"ONE", "TWO"};
  EXPECT_THROW(Windows(console_, spec, lines, "", ""), WindowStop);
  EXPECT_EQ(lines, (LineList{"  ONE  ", "  TWO  "}));
}

TEST_F(WindowsTest, ClosingShowsThePageBelowAndOnPageZeroDoesNothing) {
  // With page 0 displayed there is no page below, so the pages stay 0 and 0.
  CloseWindow(console_);
  EXPECT_EQ(console_.DisplayedPage(), 0);
  EXPECT_EQ(console_.WorkPage(), 0);

  WindowSpec first = Plain(0, 1, 1, 1);
  LineList lines{"first"};
  Windows(console_, first, lines, "", "");
  WindowSpec second = Plain(0, 2, 2, 4);
  LineList more{"second"};
  Windows(console_, second, more, "", "");
  EXPECT_EQ(console_.DisplayedPage(), 2);
  EXPECT_TRUE(ScreenText(Screen(), 2, R"(
┌───────┐
│ f╔════════╗
└──║ second ║
   ╚════════╝
)"));

  CloseWindow(console_);
  EXPECT_EQ(console_.DisplayedPage(), 1);
  EXPECT_EQ(console_.WorkPage(), 1);
  EXPECT_TRUE(ScreenText(Screen(), 1, "┌───────┐\n│ first │\n└───────┘\n"));
  // Closing does not clear the upper page; it only changes which page is shown and written to.
  EXPECT_TRUE(ScreenText(Screen(), 2, R"(
┌───────┐
│ f╔════════╗
└──║ second ║
   ╚════════╝
)"));  // kept until the next window overwrites it
}

TEST_F(WindowsTest, TheMenuBarCarriesRedMarkersAndMovesWithAClick) {
  ClearScreen(console_);
  WindowSpec& menu = styles_.MenuStyle;
  menu.Row = 2;
  menu.Col = 3;
  LineList lines{"ONE", "TWO", "THREE"};
  // This Down is queued before the call, so it is read before the first wait. The bar starts on
  // TWO, and the wait after that throws.
  terminal_.AddKeys({key::kDown});
  EXPECT_THROW(Windows(console_, menu, lines, " Pick ", ""), KeyScriptExhausted);

  // All three lines are padded by two blanks on each side.
  EXPECT_EQ(lines, (LineList{"  ONE  ", "  TWO  ", "  THREE  "}));
  EXPECT_TRUE(ScreenText(Screen(), 1, OverBackdrop(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░╔══ Pick ═══╗
░░║   ONE     ║
░░║ ► TWO ◄   ║
░░║   THREE   ║
░░╚═══════════╝
)")));
  // The hex digits are colours. Title 14 on 7, text 7 on 1, bar 15 on 0, and markers 4 on 0. The
  // bar covers the nine padded columns 5 to 13.
  EXPECT_TRUE(BackdropForeground(Screen(), 1, R"(

00FFFEEEEEEFFFF
00F77777777777F
00F74FFFFF4FF7F
00F77777777777F
00FFFFFFFFFFFFF
)"));
  EXPECT_TRUE(BackdropBackground(Screen(), 1, R"(

771117777771111
771111111111111
771100000000011
771111111111111
771111111111111
)"));
  EXPECT_EQ(Clicks(), 1);  // the Down typed before the menu came up was handled first
  // The last thing written was a marker, so its 4 on 0 is the pair that remains.
  EXPECT_EQ(Screen().Foreground(), 4);
  EXPECT_EQ(Screen().Background(), 0);
}

TEST_F(WindowsTest, TheBarLeavesAnOrdinaryLineBehind) {
  WindowSpec spec = Plain(2, 1, 1, 1);
  LineList lines{"A", "B"};
  terminal_.AddKeys({key::kUp, key::kUp});
  EXPECT_THROW(Windows(console_, spec, lines, "", ""), KeyScriptExhausted);
  // The bar went to B, then back to A; B is plain again in the text colours.
  EXPECT_TRUE(ScreenText(Screen(), 1, "┌───────┐\n│ ► A ◄ │\n│   B   │\n└───────┘\n"));
  EXPECT_TRUE(ScreenForeground(Screen(), 1, "111111111\n134555431\n133333331\n111111111\n"));
  EXPECT_TRUE(ScreenBackground(Screen(), 1, "222222222\n240666042\n244444442\n222222222\n"));
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(WindowsTest, TheMenuLoopMovesTheWrappingBarAndEndsOnEnterOrEscOnly) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int result;
    int clicks;
  };
  // Click counts trace the loop. The first key is handled, then the bar is drawn with a click,
  // even if that key was Enter or Esc. After that, only Up or Down redraws and clicks. So 'T',
  // Down, 'x', Enter gives 2 clicks, while Down, Esc gives 1.
  const Case cases[] = {
      {"Enter at once", {key::kEnter}, 1, 1},
      {"Up from line 1 wraps to 3", {key::kUp, key::kEnter}, 3, 1},
      {"Down from line 3 wraps to 1", {key::kUp, key::kDown, key::kEnter}, 1, 2},
      {"three Downs", {key::kDown, key::kDown, key::kDown, key::kEnter}, 1, 3},
      {"letters are not bound", {'T', key::kDown, 'x', key::kEnter}, 2, 2},
      {"Esc", {key::kDown, key::kEsc}, -1, 1},
      {"Esc at once still draws the bar", {key::kEsc}, -1, 1},
      {"other keys change nothing", {key::kLeft, key::kRight, key::kHome, ' ', key::kEnter}, 1, 1},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScriptedConsole run(c.keys);
    WindowSpec spec = styles_.MenuStyle;
    spec.Row = 5;
    spec.Col = 5;
    spec.Shadow = 1;
    LineList lines{"ONE", "TWO", "THREE"};
    Windows(run.console, spec, lines, "", "");
    EXPECT_EQ(spec.Result, c.result);
    EXPECT_EQ(spec.Shadow, 0);
    EXPECT_EQ(static_cast<int>(run.terminal.Tones().size()), c.clicks);
    // The first key was already waiting; each later one was slept for.
    EXPECT_EQ(run.terminal.KeyWaits(), static_cast<int>(c.keys.size()) - 1);
    EXPECT_EQ(run.console.DisplayedPage(), 1);  // the menu stays up until closed
    EXPECT_FALSE(run.console.Screen().CursorState().visible);
  });
}

TEST_F(WindowsTest, AMenuWithNoKeyWaitingShowsTheBarThenSleeps) {
  WindowSpec spec = Plain(2, 1, 1, 1);
  LineList lines{"A"};
  // With nothing queued, the bar is drawn and clicks before the first sleep.
  EXPECT_THROW(Windows(console_, spec, lines, "", ""), KeyScriptExhausted);
  EXPECT_TRUE(ScreenText(Screen(), 1, "┌───────┐\n│ ► A ◄ │\n└───────┘\n"));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(terminal_.KeyWaits(), 1);
}

TEST_F(WindowsTest, AMenuCalledAgainWithTheSameLinesPadsThemAgain) {
  terminal_.AddKeys({key::kEnter, key::kEnter});
  WindowSpec spec = Plain(2, 1, 1, 1);
  LineList lines{"A"};
  Windows(console_, spec, lines, "", "");
  // The padding is added again on each call: "A" becomes "  A  " and then "    A    ".
  Windows(console_, spec, lines, "", "");
  EXPECT_EQ(lines, (LineList{"    A    "}));
}

TEST_F(WindowsTest, TheBarEndMarkerGoesOnTheFirstDoubleBlank) {
  // An item with two blanks inside gets its end marker there, as the PC program did.
  WindowSpec spec = Plain(2, 1, 1, 1);
  // Padded, this line is "  NO  PAUSES  ". ► replaces position 0 and ◄ replaces position 5, the
  // second blank of the pair inside the item, so the marker splits the text.
  LineList lines{"NO  PAUSES", "X"};
  terminal_.AddKey(key::kEnter);
  Windows(console_, spec, lines, "", "");
  EXPECT_TRUE(ScreenText(Screen(), 1, R"(
┌────────────────┐
│ ► NO ◄PAUSES   │
│   X            │
└────────────────┘
)"));
}

TEST_F(WindowsTest, TheCursorComesBackToWhereItWasAndStaysHidden) {
  console_.Locate(20, 70);
  // The cursor is made visible first, which shows that the call hides it rather than just leaving
  // it as it was.
  console_.SetCursorVisible(true);
  WindowSpec spec = Plain(0, 1, 1, 1);
  LineList lines{"X"};
  Windows(console_, spec, lines, "", "");
  EXPECT_EQ(console_.CursorRow(), 20);
  EXPECT_EQ(console_.CursorCol(), 70);
  EXPECT_FALSE(Screen().CursorState().visible);
}

TEST_F(WindowsTest, ThePresetsHoldTheirKindsEdgesAndColors) {
  struct Case {
    const char* name;
    const WindowSpec& spec;
    std::vector<int> fields;  // Kind, Edge, EdgeFg, EdgeBg, TextFg, TextBg, HighFg, HighBg,
                              // TitleFg, TitleBg, FooterFg, FooterBg
  };
  WindowStyles styles;
  styles.MenuStyle.Row = 4;
  styles.MenuStyle.Col = 9;
  styles.MenuStyle.Shadow = 1;
  styles.MenuStyle.Result = 3;
  // The defaults are applied over styles whose position, shadow and result were already set, to
  // show that WindowDefaults leaves those fields alone.
  WindowDefaults(styles);
  const Case cases[] = {
      {"ErrorStyle", styles.ErrorStyle, {0, 3, 14, 4, 15, 4, 0, 0, 14, 4, 14, 4}},
      {"MessageStyle", styles.MessageStyle, {1, 2, 0, 2, 15, 2, 0, 0, 15, 2, 15, 2}},
      {"MenuStyle", styles.MenuStyle, {2, 2, 15, 1, 7, 1, 15, 0, 14, 7, 14, 7}},
      {"NoticeStyle", styles.NoticeStyle, {0, 3, 15, 3, 15, 3, 0, 0, 15, 3, 15, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowSpec& s = c.spec;
    EXPECT_EQ(
        (std::vector<int>{static_cast<int>(s.Kind), s.Edge, s.EdgeFg, s.EdgeBg, s.TextFg, s.TextBg,
                          s.HighFg, s.HighBg, s.TitleFg, s.TitleBg, s.FooterFg, s.FooterBg}),
        c.fields);
  }
  // Position, shadow and result are the callers' and are left alone.
  EXPECT_EQ(styles.MenuStyle.Row, 4);
  EXPECT_EQ(styles.MenuStyle.Col, 9);
  EXPECT_EQ(styles.MenuStyle.Shadow, 1);
  EXPECT_EQ(styles.MenuStyle.Result, 3);
}

TEST_F(WindowsTest, VideoStateGivesTheColumnsAndTheDisplayedPage) {
  console_.SetPages(3, 5);
  int columns = 0;
  int page = 0;
  // The two pages are set to different values, and the one returned is 3. The column count comes
  // back as 80.
  VideoState(console_, columns, page);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(page, 3);
}

}  // namespace
}  // namespace tabulon
