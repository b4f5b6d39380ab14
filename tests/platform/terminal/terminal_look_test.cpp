// How the PC screen's colours, glyphs and cursor shapes map onto terminals of every kind.
#include "platform/terminal/terminal_look.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabulon {
namespace {

TEST(TerminalLook, ATerminalThatCannotPlaceTheCursorIsRefusedLikeAMissingTerm) {
  const std::string advice =
      ". Start Tabulon in a terminal such as xterm, GNOME Terminal, tmux or the Linux console, "
      "with TERM naming it.";
  // An empty result means the terminal fits. Otherwise the text is "cannot show the 80x25 screen:
  // " plus a cause and the advice. Empty abilities give the unset-TERM cause when TERM is empty,
  // and the unknown-description cause when it is named. A false second field gives "cannot place
  // the cursor", and a true third field gives "prints on paper".
  const struct {
    const char* term;
    TerminalAbilities abilities;
    std::string expected;
  } cases[] = {
      {"", {}, "cannot show the 80x25 screen: TERM is not set" + advice},
      {"nosuch",
       {},
       "cannot show the 80x25 screen: TERM=nosuch names no terminal description "
       "known here" +
           advice},
      {"dumb",
       {true, false, false},
       "cannot show the 80x25 screen: TERM=dumb cannot place the cursor" + advice},
      {"printer",
       {true, true, true},
       "cannot show the 80x25 screen: TERM=printer prints on paper" + advice},
      {"xterm-256color", {true, true, false}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnfitTerminalReason(c.term, c.abilities), c.expected) << "TERM=" << c.term;
  }
}

TEST(TerminalLook, TheColourModeFollowsWhatTheTerminalOffers) {
  struct Case {
    bool has_colors;
    int colors;
    int pairs;
    ColorMode mode;
  };
  // Fewer than 64 pairs gives monochrome even with 8 colours. 64 pairs gives eight-colour mode
  // whatever the colour count, so 256 colours with 64 pairs still drops to kEight. 256 pairs gives
  // kSixteen, as do 88 colours with 7744 pairs, and 256 colours with 65536 pairs gives
  // kNearest256.
  const Case cases[] = {
      {false, 0, 0, ColorMode::kMonochrome},
      {true, 8, 63, ColorMode::kMonochrome},  // too few pairs for every combination
      {true, 8, 64, ColorMode::kEight},       // the Linux console
      {true, 16, 64, ColorMode::kEight},
      {true, 16, 256, ColorMode::kSixteen},
      {true, 88, 7744, ColorMode::kSixteen},
      {true, 256, 65536, ColorMode::kNearest256},  // tmux-256color, and xterm-256color too
      {true, 256, 64, ColorMode::kEight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColorMode(c.has_colors, c.colors, c.pairs), c.mode)
        << c.colors << " colours, " << c.pairs << " pairs";
  }
}

// The cube's levels 0, 95, 175 and 255 stand for the VGA's 0, 85, 170 and 255 on every axis,
// greys included: the grey ramp's nearer 88 and 168 would tint the greys apart from the rest.
TEST(TerminalLook, TheNearest256ColourEntriesMatchThePcPalette) {
  struct Case {
    int pc;
    Rgb vga;
    int entry;
  };
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00}, 16},   {1, {0x00, 0x00, 0xAA}, 19},   {2, {0x00, 0xAA, 0x00}, 34},
      {3, {0x00, 0xAA, 0xAA}, 37},   {4, {0xAA, 0x00, 0x00}, 124},  {5, {0xAA, 0x00, 0xAA}, 127},
      {6, {0xAA, 0x55, 0x00}, 130},  {7, {0xAA, 0xAA, 0xAA}, 145},  {8, {0x55, 0x55, 0x55}, 59},
      {9, {0x55, 0x55, 0xFF}, 63},   {10, {0x55, 0xFF, 0x55}, 83},  {11, {0x55, 0xFF, 0xFF}, 87},
      {12, {0xFF, 0x55, 0x55}, 203}, {13, {0xFF, 0x55, 0xFF}, 207}, {14, {0xFF, 0xFF, 0x55}, 227},
      {15, {0xFF, 0xFF, 0xFF}, 231},
  };
  // The entry is 16 + 36r + 6g + b over cube levels 0 to 5. PC 6 (AA,55,00) takes levels 3,1,0,
  // which is 16 + 108 + 6 = 130. PC 8 (55,55,55) takes 1,1,1, which is 16 + 36 + 6 + 1 = 59.
  for (const Case& c : cases) {
    EXPECT_EQ(VgaColor(c.pc), c.vga) << "PC colour " << c.pc;
    // Entries 0-15 follow the user's theme, so they are never used here.
    EXPECT_EQ(TerminalColor(ColorMode::kNearest256, c.pc), c.entry) << "PC colour " << c.pc;
  }
}

TEST(TerminalLook, CursesNumbersRedAndBlueTheOtherWayRound) {
  struct Case {
    int pc;
    int sixteen;
    int eight;
  };
  // Curses swaps red and blue against the PC order: PC 1 becomes 4, PC 4 becomes 1 and PC 6
  // becomes 3. Eight-colour mode drops the bright bit, so PC 9 is 12 in sixteen-colour mode but 4
  // in eight, and PC 8 becomes 0.
  const Case cases[] = {
      {0, 0, 0}, {1, 4, 4}, {2, 2, 2},  {3, 6, 6},  {4, 1, 1},   {5, 5, 5},   {6, 3, 3},
      {7, 7, 7}, {8, 8, 0}, {9, 12, 4}, {12, 9, 1}, {14, 11, 3}, {15, 15, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalColor(ColorMode::kSixteen, c.pc), c.sixteen) << "PC colour " << c.pc;
    EXPECT_EQ(TerminalColor(ColorMode::kEight, c.pc), c.eight) << "PC colour " << c.pc;
  }
}

// Every cell's colour pair must name a pair defined with that cell's colours, or the screen
// shows wrong colours without any error.
TEST(TerminalLook, EveryColourPairOfTheScreenHasItsOwnDefinedPair) {
  for (ColorMode mode : {ColorMode::kEight, ColorMode::kSixteen, ColorMode::kNearest256}) {
    std::map<int, PairDefinition> defined;
    for (const PairDefinition& pair : PairDefinitions(mode)) {
      EXPECT_GT(pair.pair, 0) << "pair 0 is the terminal's own default";
      EXPECT_TRUE(defined.emplace(pair.pair, pair).second) << "pair " << pair.pair << " twice";
    }
    // Pair numbers must stay below 64 in eight-colour mode and below 129 in the others.
    const int limit = mode == ColorMode::kEight ? 64 : 129;
    EXPECT_LT(defined.rbegin()->first, limit) << static_cast<int>(mode);
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const CellStyle style = StyleOf(mode, fg, bg);
        const auto found = defined.find(style.pair);
        ASSERT_NE(found, defined.end())
            << "mode " << static_cast<int>(mode) << " " << fg << "/" << bg;
        // Blank cells and grey on black in eight-colour mode are not checked for colours. In
        // eight-colour mode every bright foreground must be shown as bold instead.
        if (style.blank || (mode == ColorMode::kEight && fg == 8 && bg == 0)) continue;
        EXPECT_EQ(found->second.fg, TerminalColor(mode, fg)) << fg << "/" << bg;
        EXPECT_EQ(found->second.bg, TerminalColor(mode, bg)) << fg << "/" << bg;
        EXPECT_EQ(style.bold, mode == ColorMode::kEight && fg >= 8) << fg << "/" << bg;
      }
    }
  }
}

TEST(TerminalLook, EightColourTerminalsHideBlackOnBlackWithoutPairZero) {
  // Black on black in eight-colour mode uses pair 7 and hides the character, while grey on black
  // (8 on 0) uses the same pair and shows it.
  EXPECT_EQ(StyleOf(ColorMode::kEight, 0, 0), (CellStyle{7, false, false, true}));
  EXPECT_EQ(StyleOf(ColorMode::kEight, 8, 0), (CellStyle{7, false, false, false}));
  // The pair is fg % 8 + 8 * bg: foreground 14 gives 6, background 1 adds 8, so pair 14, in bold
  // for the bright foreground.
  EXPECT_EQ(StyleOf(ColorMode::kEight, 14, 1), (CellStyle{6 + 8 * 1, true, false, false}));
}

TEST(TerminalLook, AMonochromeTerminalKeepsTheMenuBarAndBackdropApart) {
  const CellStyle menu_line = StyleOf(ColorMode::kMonochrome, 7, 1);
  const CellStyle menu_bar = StyleOf(ColorMode::kMonochrome, 15, 0);
  const CellStyle backdrop = StyleOf(ColorMode::kMonochrome, 0, 7);
  // Without colours, reverse video alone must tell the menu line from the menu bar. The backdrop
  // is reversed but not blank, and equal foreground and background blank the cell.
  EXPECT_NE(menu_line.reverse, menu_bar.reverse);
  EXPECT_TRUE(backdrop.reverse);
  EXPECT_FALSE(backdrop.blank);
  EXPECT_TRUE(menu_bar.bold);
  EXPECT_TRUE(StyleOf(ColorMode::kMonochrome, 7, 7).blank);
}

TEST(TerminalLook, WithoutUnicodeEveryGlyphHasAPrintableStandIn) {
  struct Case {
    std::uint8_t code;
    char line_drawing;
    char ascii;
  };
  const Case cases[] = {
      {'A', 0, 'A'},   {176, 'a', '#'}, {16, 0, '>'},    {17, 0, '<'},    {4, 0, '*'},
      {130, 0, 'e'},   {128, 0, 'C'},   {201, 'l', '+'}, {187, 'k', '+'}, {200, 'm', '+'},
      {188, 'j', '+'}, {186, 'x', '|'}, {205, 'q', '='}, {196, 'q', '-'}, {179, 'x', '|'},
      {203, 'w', '+'}, {213, 'l', '+'}, {190, 'j', '+'}, {219, '0', '#'}, {0, 0, ' '},
      {255, 0, ' '},   {127, 0, '^'},
  };
  for (const Case& c : cases) {
    const PlainGlyph glyph = PlainGlyphOf(c.code);
    EXPECT_EQ(glyph.line_drawing, c.line_drawing) << "code " << int{c.code};
    EXPECT_EQ(glyph.ascii, c.ascii) << "code " << int{c.code};
  }
  // Every one of the 256 codes must fall back to a printable ASCII character, so nothing
  // unprintable reaches a terminal without Unicode.
  for (int code = 0; code < 256; ++code) {
    const char ascii = PlainGlyphOf(static_cast<std::uint8_t>(code)).ascii;
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~') << "code " << code;
  }
}

TEST(TerminalLook, LineDrawingIsUsedOnlyWhereTheTerminalMapsIt) {
  // The mapping is read in pairs: a letter, then what the terminal shows for it. The result is
  // that second character when the letter stands in a first position, and 0 when the letter is
  // missing or only appears as a shown character.
  const std::string_view xterm = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  EXPECT_EQ(LineDrawingCharacter(xterm, 'l'), 'l');
  EXPECT_EQ(LineDrawingCharacter(xterm, 'a'), 'a');
  EXPECT_EQ(LineDrawingCharacter(xterm, '0'), 0);
  EXPECT_EQ(LineDrawingCharacter("", 'q'), 0);
  EXPECT_EQ(LineDrawingCharacter("qx", 'x'), 0);      // x is what q maps to, not a mapped letter
  EXPECT_EQ(LineDrawingCharacter("qDxE", 'x'), 'E');  // a terminal of its own mapping
}

TEST(TerminalLook, CursorShapes) {
  // These are DECSCUSR's steady underline (4) and steady block (2).
  EXPECT_EQ(DecscusrStyle(CursorShape::kUnderline), 4);
  EXPECT_EQ(DecscusrStyle(CursorShape::kBlock), 2);
  EXPECT_EQ(LinuxCursorSequence(CursorShape::kUnderline), "\033[?2c");
  EXPECT_EQ(LinuxCursorSequence(CursorShape::kBlock), "\033[?8c");
}

TEST(TerminalLook, TheEnlargeRequestIsBrokenAtBlanksToFitTheWindow) {
  struct Case {
    int rows;
    int cols;
    std::vector<std::string> lines;
  };
  // Lines break at blanks to fit cols, and rows caps how many lines are kept, first lines first. A
  // word longer than cols is cut to cols and its rest dropped, so "Please" becomes "Pleas". Zero
  // rows gives no lines.
  const Case cases[] = {
      {24,
       79,
       {"Please enlarge this window to at least 80 columns by 25 rows (now 79 by 24).",
        "Keys are ignored until then; Ctrl+C quits."}},
      {20,
       70,
       {"Please enlarge this window to at least 80 columns by 25 rows (now 70",
        "by 20). Keys are ignored until then; Ctrl+C quits."}},
      {10,
       30,
       {"Please enlarge this window to", "at least 80 columns by 25 rows",
        "(now 30 by 10). Keys are", "ignored until then; Ctrl+C", "quits."}},
      // Too few rows: the first lines, which hold the size asked for.
      {2, 30, {"Please enlarge this window to", "at least 80 columns by 25 rows"}},
      // Narrower than a word: the word is cut, never written past the edge.
      {25, 5, {"Pleas", "enlar", "this",  "windo", "to at", "least", "80",
               "colum", "by 25", "rows",  "(now",  "5 by",  "25).",  "Keys",
               "are",   "ignor", "until", "then;", "Ctrl+", "quits"}},
      {0, 80, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnlargeRequestLines(c.rows, c.cols), c.lines) << c.rows << " by " << c.cols;
  }
}

}  // namespace
}  // namespace tabulon
