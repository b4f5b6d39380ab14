// How the PC's screen looks on a given terminal: which colours and attributes a cell's colour
// pair becomes, which plain character stands in for a code page 437 glyph where the terminal
// has no Unicode, the controls for the cursor's shape, and the request shown in a window too
// small for the screen.
//
// Nothing here calls the terminal library, so each rule can be checked without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/text_screen.hpp"

namespace tabulon {

// --- Whether the screen can be shown at all ---

// What a terminal description says of the abilities the 80x25 screen cannot do without.
struct TerminalAbilities {
  bool described = false;         // the description was found
  bool addresses_cursor = false;  // cup: any cell can be reached and written again
  bool hardcopy = false;          // hc: it prints on paper, where nothing is ever redrawn
};

// Why the PC screen cannot be shown on the terminal `term` (empty: TERM not set), in the words
// the user reads before Tabulon ends; "" when it can. Every refusal reads alike, so a dumb
// terminal or a printer is told the same as a missing TERM.
std::string UnfitTerminalReason(std::string_view term, const TerminalAbilities& abilities);

// --- Colours ---

// How much colour the terminal offers, from least to most.
enum class ColorMode {
  kMonochrome,  // attributes only: reverse video for lit backgrounds, bold for bright text
  kEight,       // eight colours; bold gives the bright foregrounds
  kSixteen,     // the terminal's own sixteen colours
  kNearest256,  // the entries of the 256-colour cube nearest the PC's palette
};

// The palette itself is never changed, even where the terminal could: the user's theme is
// theirs, and a terminal can only put the whole palette back at the end, not the entries it had.
ColorMode ChooseColorMode(bool has_colors, int colors, int color_pairs);

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The PC's (VGA) value of text colour 0-15: blue #0000AA, brown #AA5500, light grey #AAAAAA, ...
Rgb VgaColor(int pc_color);

// The entry of the 256-colour terminal's colour cube (16-231, the part no theme changes) nearest
// to a colour: the VGA levels 0, 85, 170 and 255 become the cube's 0, 95, 175 and 255, so the
// greys stay in step with the colours beside them.
int Nearest256(Rgb color);

// The terminal's colour number for PC colour 0-15 in a mode (the bright half only in the modes
// that have it). Curses numbers the first eight differently from the PC: red and blue swap.
int TerminalColor(ColorMode mode, int pc_color);

// One colour pair to define at start.
struct PairDefinition {
  int pair;
  int fg;
  int bg;
};
std::vector<PairDefinition> PairDefinitions(ColorMode mode);

// What a cell's colours become: a colour pair and attributes. `blank` asks for a blank in place
// of the character, where the terminal could otherwise not hide text drawn in its background
// colour.
struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool blank = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};
CellStyle StyleOf(ColorMode mode, int fg, int bg);

// --- Glyphs without Unicode ---

// A stand-in for a code page 437 glyph: a VT100 line-drawing character (its letter in the
// alternate character set, 0 for none) or else a printable ASCII character.
struct PlainGlyph {
  char line_drawing;
  char ascii;
};
PlainGlyph PlainGlyphOf(std::uint8_t code);

// The character a terminal's acsc capability maps a line-drawing letter to, sent in the
// alternate character set; 0 when it maps none (use the ASCII stand-in).
char LineDrawingCharacter(std::string_view acsc, char letter);

// --- Cursor shape ---

// The two ways a terminal can be told the cursor's shape.
enum class CursorControl {
  kNone,
  kDecscusr,      // the Ss capability: DECSCUSR, reset with Se
  kLinuxConsole,  // the Linux console's own cursor-size sequence
};

// The parameter of DECSCUSR for a shape: 4 steady underline, 2 steady block.
int DecscusrStyle(CursorShape shape);
// The Linux console's cursor-size sequence for a shape, and the one that restores the default.
std::string_view LinuxCursorSequence(CursorShape shape);
inline constexpr std::string_view kLinuxCursorDefault = "\033[?0c";

// --- A window too small for the screen ---

// The request to enlarge a window of `rows` by `cols`, and that keys are ignored meanwhile but
// Ctrl+C, broken at blanks into lines no wider than the window and no more of them than it has
// rows: cut off at the right, the request would lose the size it asks for just where the window
// is narrowest.
std::vector<std::string> EnlargeRequestLines(int rows, int cols);

// Before that request, the terminal itself is asked once for a window of the screen's size:
// xterm and GNOME Terminal open at 80x24. This is the window-size control (CSI 8 ; rows ; cols t)
// that VTE-based terminals honour and xterm ignores unless its window operations are allowed.
std::string WindowSizeRequest(int rows, int cols);

// How long the window may take to follow that request before the enlarge request is shown.
inline constexpr int kWindowSizeWaitMs = 400;

}  // namespace tabulon
