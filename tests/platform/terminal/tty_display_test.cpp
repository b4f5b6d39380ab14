// The display without a terminal: a page's differences against the page shown, as the exact
// bytes a terminal of given abilities is sent, and the abilities real descriptions give.
#include "platform/terminal/tty_display.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminfo.hpp"
#include "platform/terminal/terminfo_abilities.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;

// xterm's controls, as the cases' expected bytes spell them.
constexpr std::string_view kSgr0 = "\033(B\033[m";
constexpr std::string_view kClear = "\033[H\033[2J";
constexpr std::string_view kHide = "\033[?25l";
constexpr std::string_view kShow = "\033[?12l\033[?25h";
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// xterm-256color in a UTF-8 locale, as its description gives it (checked below).
DisplayAbilities Xterm() {
  DisplayAbilities xterm;
  xterm.cup = "\033[%i%p1%d;%p2%dH";
  xterm.clear = kClear;
  xterm.sgr0 = kSgr0;
  xterm.bold = "\033[1m";
  xterm.rev = "\033[7m";
  xterm.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  xterm.setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  xterm.smacs = "\033(0";
  xterm.rmacs = "\033(B";
  xterm.civis = kHide;
  xterm.cnorm = kShow;
  xterm.smam = "\033[?7h";
  xterm.rmam = "\033[?7l";
  xterm.auto_margins = true;
  xterm.margin_glitch = true;
  xterm.moves_in_color = true;
  xterm.color_mode = ColorMode::kNearest256;
  xterm.unicode = true;
  xterm.cursor_control = CursorControl::kDecscusr;
  xterm.cursor_style = "\033[%p1%d q";
  xterm.cursor_reset = "\033[0 q";
  return xterm;
}

// A terminal that differs from the xterm in what a case changes.
using Adjust = void (*)(DisplayAbilities&);

DisplayAbilities XtermWith(Adjust adjust) {
  DisplayAbilities abilities = Xterm();
  if (adjust != nullptr) adjust(abilities);
  return abilities;
}

// Control characters made visible, so a failure shows which bytes differ.
std::string Visible(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\033') {
      out += "\\e";
    } else if (byte < 32 || byte == 127) {
      out += "\\x" + std::to_string(byte);
    } else {
      out += c;
    }
  }
  return out;
}

// Writes code page 437 `text` on `page` from row, col (both from 1) in the colours given.
void Put(Page& page, int row, int col, std::string_view text, int fg = 7, int bg = 0) {
  for (const char c : text) {
    const auto at = static_cast<std::size_t>((row - 1) * kScreenColumns + col++ - 1);
    page[at] = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(fg),
                    static_cast<std::uint8_t>(bg)};
  }
}

constexpr Cursor kHidden{};
constexpr WindowSize kWindow{};

// A display that has shown the blank page (light grey on black, as the PC starts), so its pen
// and cursor are known: the first cell's colours, the cursor hidden.
TtyDisplay AfterFirstShow(const DisplayAbilities& abilities, WindowSize window = kWindow) {
  TtyDisplay display(abilities);
  std::string first;
  display.Draw(first, nullptr, Page{}, kHidden, window);
  return display;
}

// The bytes that bring a terminal showing the blank page to it with `change` made.
std::string BytesOfChange(const DisplayAbilities& abilities, void (*change)(Page&),
                          WindowSize window = kWindow) {
  TtyDisplay display = AfterFirstShow(abilities, window);
  Page page{};
  change(page);
  std::string out;
  const Page shown{};
  display.Draw(out, &shown, page, kHidden, window);
  return out;
}

// The display draws glyphs as Unicode only where each takes one column in the locale.
class TtyDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(TtyDisplayTest, OnlyWhatChangedIsSentAndOnlyTheControlsItNeeds) {
  struct Case {
    const char* what;
    Adjust terminal;
    void (*change)(Page&);
    std::string expected;
  };
  const Case cases[] = {
      {"nothing changed", nullptr, [](Page&) {}, ""},
      {"one cell", nullptr, [](Page& p) { Put(p, 12, 40, "X"); }, "\033[12;40HX"},
      {"a run of cells", nullptr, [](Page& p) { Put(p, 5, 10, "abc"); }, "\033[5;10Habc"},
      {"six unchanged cells between two changes are written over, cheaper than a move", nullptr,
       [](Page& p) {
         Put(p, 5, 10, "a");
         Put(p, 5, 17, "b");
       },
       "\033[5;10Ha      b"},
      {"seven are moved over", nullptr,
       [](Page& p) {
         Put(p, 5, 10, "a");
         Put(p, 5, 18, "b");
       },
       "\033[5;10Ha\033[5;18Hb"},
      {"changes on two rows", nullptr,
       [](Page& p) {
         Put(p, 1, 80, "a");
         Put(p, 2, 1, "b");
       },
       "\033[1;80Ha\033[2;1Hb"},
      {"a colour is sent where it changes, and only the one that does", nullptr,
       [](Page& p) {
         Put(p, 3, 1, "ab", 14, 1);
         Put(p, 3, 3, "c", 15, 1);
         Put(p, 3, 4, "d", 15, 0);
       },
       "\033[3;1H\033[38;5;227m\033[48;5;19mab\033[38;5;231mc\033[48;5;16md"},
      {"the PC's sixteen colours as the terminal's own",
       [](DisplayAbilities& a) { a.color_mode = ColorMode::kSixteen; },
       [](Page& p) { Put(p, 3, 1, "ab", 14, 1); }, "\033[3;1H\033[93m\033[44mab"},
      {"eight colours: bright text is bold, and bold goes off only with everything else",
       [](DisplayAbilities& a) { a.color_mode = ColorMode::kEight; },
       [](Page& p) {
         Put(p, 3, 1, "a", 15, 1);
         Put(p, 3, 2, "b", 7, 1);
       },
       "\033[3;1H\033[1m\033[44ma\033(B\033[m\033[37m\033[44mb"},
      {"setf and setb number the colours as the PC does",
       [](DisplayAbilities& a) {
         a.color_mode = ColorMode::kEight;
         a.setaf = a.setab = "";
         a.setf = "\033[3%p1%dm";
         a.setb = "\033[4%p1%dm";
       },
       [](Page& p) { Put(p, 3, 1, "a", 4, 1); }, "\033[3;1H\033[34m\033[41ma"},
      {"monochrome: lit backgrounds reversed, bright text bold, text in its background blank",
       [](DisplayAbilities& a) { a.color_mode = ColorMode::kMonochrome; },
       [](Page& p) {
         Put(p, 3, 1, "a", 0, 7);
         Put(p, 3, 2, "b", 15, 0);
         Put(p, 3, 3, "c", 7, 7);
       },
       "\033[3;1H\033[7ma\033(B\033[m\033[1mb\033(B\033[m\033[7m "},
      {"a terminal that cannot move in colour has its pen reset before each move",
       [](DisplayAbilities& a) { a.moves_in_color = false; },
       [](Page& p) {
         Put(p, 3, 1, "a", 14, 1);
         Put(p, 3, 20, "b", 14, 1);
       },
       "\033(B\033[m\033[3;1H\033[38;5;227m\033[48;5;19ma"
       "\033(B\033[m\033[3;20H\033[38;5;227m\033[48;5;19mb"},
      {"Unicode glyphs", nullptr, [](Page& p) { Put(p, 1, 1, "\xC9\xCD\xB0\x10\x82"); },
       "\033[1;1H╔═░►é"},
      {"without Unicode: line drawing where the terminal maps the letter, else ASCII",
       [](DisplayAbilities& a) {
         a.unicode = false;
         a.acsc = kXtermAcsc;
       },
       [](Page& p) { Put(p, 1, 1, "\xC9\xCD\xBB\xB0\x10\x11\x04\x82\xDB\xC4"); },
       "\033[1;1H\033(0lqka\033(B><*e#\033(0q\033(B"},
      {"without Unicode or an alternate set: ASCII alone",
       [](DisplayAbilities& a) {
         a.unicode = false;
         a.acsc = kXtermAcsc;
         a.smacs = a.rmacs = "";
       },
       [](Page& p) { Put(p, 1, 1, "\xC9\xCD\xBB\xB0\x10\x11\x04\x82"); }, "\033[1;1H+=+#><*e"},
  };
  ForEachCase(cases, [](const Case& c) {
    EXPECT_EQ(Visible(BytesOfChange(XtermWith(c.terminal), c.change)), Visible(c.expected));
  });
}

// The window's last cell, written where wrapping is on and the terminal wraps at once, would
// scroll the whole screen up a line: wrapping is switched off around it, or where it cannot be
// the cell is left alone. In a larger window it is a cell like any other.
TEST_F(TtyDisplayTest, TheBottomRightCellIsDrawnWhereItCannotScrollTheScreen) {
  struct Case {
    const char* what;
    Adjust terminal;
    WindowSize window;
    std::string expected;
  };
  const auto wraps_at_once = [](DisplayAbilities& a) { a.margin_glitch = false; };
  const auto cannot_stop_wrapping = [](DisplayAbilities& a) {
    a.margin_glitch = false;
    a.rmam = a.smam = "";
  };
  const Case cases[] = {
      {"xterm waits for the next character before it wraps", nullptr, {}, "\033[25;78HxyZ"},
      {"without Unicode as well",
       [](DisplayAbilities& a) { a.unicode = false; },
       {},
       "\033[25;78HxyZ"},
      {"a terminal that wraps at once, wrapping off",
       wraps_at_once,
       {},
       "\033[25;78Hxy\033[?7lZ\033[?7h"},
      {"one that cannot switch wrapping off (ansi)", cannot_stop_wrapping, {}, "\033[25;78Hxy"},
      {"a window a row taller", cannot_stop_wrapping, {26, 80}, "\033[25;78HxyZ"},
      {"a window a column wider", cannot_stop_wrapping, {25, 81}, "\033[25;78HxyZ"},
      {"a terminal that does not wrap",
       [](DisplayAbilities& a) { a.auto_margins = false; },
       {},
       "\033[25;78HxyZ"},
  };
  ForEachCase(cases, [](const Case& c) {
    const std::string out = BytesOfChange(
        XtermWith(c.terminal), [](Page& p) { Put(p, 25, 78, "xyZ"); }, c.window);
    EXPECT_EQ(Visible(out), Visible(c.expected));
  });
}

// A first show, and one after the window changed (when the terminal may have moved what it
// holds), clear the screen and draw every cell, each row from its first column. Only the first
// hides the cursor: after it the display knows it hidden.
TEST_F(TtyDisplayTest, AFirstShowAndOneAfterAResizePaintTheWholeScreen) {
  std::string rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    rows += "\033[" + std::to_string(row) + ";1H";
    if (row == 1) rows += "\033[38;5;145m\033[48;5;16m";  // light grey on black
    rows += std::string(kScreenColumns, ' ');
  }
  TtyDisplay display(Xterm());
  std::string first;
  display.Draw(first, nullptr, Page{}, kHidden, kWindow);
  EXPECT_EQ(Visible(first),
            Visible(std::string(kHide) + std::string(kSgr0) + std::string(kClear) + rows));
  std::string after_resize;
  display.Draw(after_resize, nullptr, Page{}, kHidden, WindowSize{30, 100});
  EXPECT_EQ(Visible(after_resize), Visible(std::string(kSgr0) + std::string(kClear) + rows));
}

// The cursor is placed after the cells, shown only when it must be, and its shape sent when it
// changes or when showing it may have reset it. The end gives the user's own cursor back.
TEST_F(TtyDisplayTest, TheCursorTakesItsPlaceVisibilityAndShape) {
  struct Case {
    const char* what;
    Adjust terminal;
    std::vector<Cursor> shows;  // one after the other, the page unchanged
    std::vector<std::string> expected;
    std::string given_back;
  };
  constexpr Cursor kUnderline{3, 5, true, CursorShape::kUnderline};
  constexpr Cursor kBlock{3, 5, true, CursorShape::kBlock};
  constexpr Cursor kPastTheEnd{1, 81, true, CursorShape::kBlock};
  const auto linux_console = [](DisplayAbilities& a) {
    a.civis = "\033[?25l\033[?1c";
    a.cnorm = "\033[?25h\033[?0c";
    a.cursor_control = CursorControl::kLinuxConsole;
    a.cursor_style = "";
    a.cursor_reset = "\033[?0c";
  };
  const auto no_shapes = [](DisplayAbilities& a) {
    a.cursor_control = CursorControl::kNone;
    a.cursor_style = a.cursor_reset = "";
  };
  const Case cases[] = {
      {"DECSCUSR (xterm, tmux)",
       nullptr,
       {kUnderline, kBlock, kBlock, kHidden, kPastTheEnd},
       {"\033[3;5H\033[?12l\033[?25h\033[4 q", "\033[3;5H\033[2 q", "\033[3;5H", "\033[?25l",
        "\033[1;80H\033[?12l\033[?25h\033[2 q"},
       "\033(B\033[m\033[0 q\033[25;1H"},
      {"the Linux console's own sequence",
       linux_console,
       {kUnderline, kBlock},
       {"\033[3;5H\033[?25h\033[?0c\033[?2c", "\033[3;5H\033[?8c"},
       "\033(B\033[m\033[?0c\033[25;1H"},
      {"no shapes at all",
       no_shapes,
       {kUnderline, kBlock},
       {"\033[3;5H\033[?12l\033[?25h", "\033[3;5H"},
       "\033(B\033[m\033[25;1H"},
      {"never shown: nothing to reset, shown again at the end",
       nullptr,
       {kHidden},
       {""},
       "\033(B\033[m\033[?12l\033[?25h\033[25;1H"},
  };
  ForEachCase(cases, [](const Case& c) {
    TtyDisplay display = AfterFirstShow(XtermWith(c.terminal));
    const Page page{};
    for (std::size_t i = 0; i < c.shows.size(); ++i) {
      std::string out;
      display.Draw(out, &page, page, c.shows[i], kWindow);
      EXPECT_EQ(Visible(out), Visible(c.expected.at(i))) << "show " << i + 1;
    }
    std::string end;
    display.GiveBack(end, kWindow);
    EXPECT_EQ(Visible(end), Visible(c.given_back));
  });
}

TEST_F(TtyDisplayTest, ACrashResetsPenAndCursorWhateverTheDisplayBelieves) {
  EXPECT_EQ(Visible(TtyDisplay(Xterm()).ResetBytes()),
            Visible(std::string(kSgr0) + std::string(kShow) + "\033[0 q"));
}

TEST_F(TtyDisplayTest, ATooSmallWindowIsClearedForTheRequestToEnlargeIt) {
  TtyDisplay display(Xterm());
  std::string out;
  display.DrawEnlargeRequest(out, WindowSize{20, 60});
  EXPECT_EQ(Visible(out),
            Visible(std::string(kHide) + std::string(kSgr0) + std::string(kClear) +
                    "\033[1;1HPlease enlarge this window to at least 80 columns by 25 rows"
                    "\033[2;1H(now 60 by 20). Keys are ignored until then; Ctrl+C quits."));
}

class DisplayAbilitiesTest : public ::testing::Test {
 protected:
  static DisplayAbilities Of(const char* term, bool unicode = true) {
    const std::optional<Terminfo> description = Terminfo::Load(term);
    if (!description) throw std::runtime_error(std::string("no description ") + term);
    return DisplayAbilitiesOf(*description, term, unicode);
  }
};

TEST_F(DisplayAbilitiesTest, TheCasesXtermIsXterm256colorsOwn) {
  EXPECT_EQ(Of("xterm-256color"), Xterm());
  DisplayAbilities plain = Xterm();
  plain.unicode = false;
  plain.acsc = kXtermAcsc;
  EXPECT_EQ(Of("xterm-256color", false), plain) << "line drawing without Unicode";
}

TEST_F(DisplayAbilitiesTest, RealDescriptionsGiveTheirColoursMarginsAndCursorControls) {
  struct Case {
    const char* what;  // the terminal
    ColorMode mode;
    bool wraps_at_once;   // am without xenl
    bool stops_wrapping;  // rmam
    CursorControl cursor;
    std::string cursor_reset;
  };
  const Case cases[] = {
      {"xterm-256color", ColorMode::kNearest256, false, true, CursorControl::kDecscusr, "\033[0 q"},
      // Style 0, the terminal's own default, not the steady block its description resets to.
      {"tmux-256color", ColorMode::kNearest256, false, false, CursorControl::kDecscusr, "\033[0 q"},
      {"linux", ColorMode::kEight, false, true, CursorControl::kLinuxConsole, "\033[?0c"},
      {"xterm", ColorMode::kEight, false, true, CursorControl::kDecscusr, "\033[0 q"},
      {"ansi", ColorMode::kEight, true, false, CursorControl::kNone, ""},
      {"vt100", ColorMode::kMonochrome, false, true, CursorControl::kNone, ""},
      {"xterm-mono", ColorMode::kMonochrome, false, false, CursorControl::kNone, ""},
  };
  ForEachCase(cases, [](const Case& c) {
    const DisplayAbilities abilities = Of(c.what);
    EXPECT_EQ(abilities.color_mode, c.mode);
    EXPECT_EQ(abilities.auto_margins && !abilities.margin_glitch, c.wraps_at_once);
    EXPECT_EQ(!abilities.rmam.empty(), c.stops_wrapping);
    EXPECT_EQ(abilities.cursor_control, c.cursor);
    EXPECT_EQ(Visible(abilities.cursor_reset), Visible(c.cursor_reset));
  });
  EXPECT_EQ(Of("vt100").cup, "\033[%i%p1%d;%p2%dH") << "padding taken out";
}

}  // namespace
}  // namespace tabulon
