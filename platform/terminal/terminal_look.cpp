// How the PC's screen looks on a given terminal: colours, plain glyphs, cursor controls, and
// the request to enlarge a window too small for the screen.
#include "platform/terminal/terminal_look.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace tabulon {
namespace {

// clang-format off
constexpr std::array<Rgb, 16> kVga = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// The six levels of each axis of the 256-colour cube (entries 16-231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The cube level nearest to one channel's value; the cube is a product of its three axes, so
// the nearest entry is the nearest level on each.
int NearestCubeLevel(int value) {
  int best = 0;
  for (int level = 1; level < static_cast<int>(kCubeLevels.size()); ++level) {
    const int distance = value - kCubeLevels[static_cast<std::size_t>(level)];
    const int best_distance = value - kCubeLevels[static_cast<std::size_t>(best)];
    if (distance * distance < best_distance * best_distance) best = level;
  }
  return best;
}

// Curses numbers colours with red in bit 0 and blue in bit 2; the PC the other way round.
int CursesOrder(int pc_color) {
  return ((pc_color & 1) << 2) | (pc_color & 2) | ((pc_color & 4) >> 2);
}

// Pairs when the terminal has at least sixteen colours: one for each of the 16 x 8 colour pairs.
int WidePair(int fg, int bg) { return 1 + fg + 16 * bg; }

// With eight colours 64 pairs are all a terminal usually offers, and pair 0 is the terminal's
// own default colours, so black on black has no pair of its own (see StyleOf).
int NarrowPair(int fg, int bg) { return (fg & 7) + 8 * bg; }

// Code page 437 as printable ASCII: a symbol's nearest shape, a letter's base letter.
constexpr std::string_view kAsciiLow = " oo****o#o#*****><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?\?!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

struct LineDrawing {
  std::uint8_t code;
  char letter;
};

// VT100 alternate-character-set letters: x vertical, q horizontal, l k m j corners (top left,
// top right, bottom left, bottom right), t u w v tees (pointing right, left, down, up), n cross,
// a checker board, 0 solid block; y z { } f g are less-equal, greater-equal, pi, pound, degree
// and plus-minus. Double lines become single ones: the set has no others.
constexpr std::array<LineDrawing, 50> kLineDrawing = {{
    {176, 'a'}, {177, 'a'}, {178, 'a'}, {179, 'x'}, {180, 'u'}, {181, 'u'}, {182, 'u'}, {183, 'k'},
    {184, 'k'}, {185, 'u'}, {186, 'x'}, {187, 'k'}, {188, 'j'}, {189, 'j'}, {190, 'j'}, {191, 'k'},
    {192, 'm'}, {193, 'v'}, {194, 'w'}, {195, 't'}, {196, 'q'}, {197, 'n'}, {198, 't'}, {199, 't'},
    {200, 'm'}, {201, 'l'}, {202, 'v'}, {203, 'w'}, {204, 't'}, {205, 'q'}, {206, 'n'}, {207, 'v'},
    {208, 'v'}, {209, 'w'}, {210, 'w'}, {211, 'm'}, {212, 'm'}, {213, 'l'}, {214, 'l'}, {215, 'n'},
    {216, 'n'}, {217, 'j'}, {218, 'l'}, {219, '0'}, {156, '}'}, {227, '{'}, {241, 'g'}, {242, 'z'},
    {243, 'y'}, {248, 'f'},
}};

}  // namespace

std::string UnfitTerminalReason(std::string_view term, const TerminalAbilities& abilities) {
  std::string why;
  const std::string named = "TERM=" + std::string(term);
  if (term.empty()) {
    why = "TERM is not set";
  } else if (!abilities.described) {
    why = named + " names no terminal description known here";
  } else if (abilities.hardcopy) {
    why = named + " prints on paper";
  } else if (!abilities.addresses_cursor) {
    why = named + " cannot place the cursor";
  } else {
    return why;
  }
  return "cannot show the " + std::to_string(kScreenColumns) + "x" + std::to_string(kScreenRows) +
         " screen: " + why +
         ". Start Tabulon in a terminal such as xterm, GNOME Terminal, tmux or the Linux "
         "console, with TERM naming it.";
}

ColorMode ChooseColorMode(bool has_colors, int colors, int color_pairs) {
  if (!has_colors || colors < 8 || color_pairs < 64) return ColorMode::kMonochrome;
  const bool all_pairs = color_pairs > WidePair(15, 7);
  if (colors >= 256 && all_pairs) return ColorMode::kNearest256;
  if (colors >= 16 && all_pairs) return ColorMode::kSixteen;
  return ColorMode::kEight;
}

Rgb VgaColor(int pc_color) { return kVga.at(pc_color & 15); }

int Nearest256(Rgb color) {
  return 16 + 36 * NearestCubeLevel(color.r) + 6 * NearestCubeLevel(color.g) +
         NearestCubeLevel(color.b);
}

int TerminalColor(ColorMode mode, int pc_color) {
  pc_color &= 15;
  switch (mode) {
    case ColorMode::kMonochrome: return -1;
    case ColorMode::kEight: return CursesOrder(pc_color & 7);
    case ColorMode::kSixteen: return CursesOrder(pc_color & 7) + (pc_color & 8);
    case ColorMode::kNearest256: return Nearest256(VgaColor(pc_color));
  }
  return -1;
}

std::vector<PairDefinition> PairDefinitions(ColorMode mode) {
  std::vector<PairDefinition> pairs;
  if (mode == ColorMode::kMonochrome) return pairs;
  const int foregrounds = mode == ColorMode::kEight ? 8 : 16;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const int pair = mode == ColorMode::kEight ? NarrowPair(fg, bg) : WidePair(fg, bg);
      if (pair == 0) continue;
      pairs.push_back({pair, TerminalColor(mode, fg), TerminalColor(mode, bg)});
    }
  }
  return pairs;
}

CellStyle StyleOf(ColorMode mode, int fg, int bg) {
  fg &= 15;
  bg &= 7;
  CellStyle style;
  switch (mode) {
    case ColorMode::kMonochrome:
      // Every lit background shows reversed and a black one plain, so a menu's black bar stays
      // apart from its blue lines and the shaded backdrop from the windows on it.
      style.reverse = bg != 0;
      style.bold = fg >= 8;
      style.blank = fg == bg;
      break;
    case ColorMode::kEight:
      style.bold = fg >= 8;
      if ((fg & 7) == 0 && bg == 0) {
        // Black text on black is invisible anyway; dark grey on black shows as plain grey.
        style.pair = NarrowPair(7, 0);
        style.bold = false;
        style.blank = fg == 0;
      } else {
        style.pair = NarrowPair(fg, bg);
      }
      break;
    case ColorMode::kSixteen:
    case ColorMode::kNearest256: style.pair = WidePair(fg, bg); break;
  }
  return style;
}

PlainGlyph PlainGlyphOf(std::uint8_t code) {
  PlainGlyph glyph{0, '?'};
  if (code < 32) {
    glyph.ascii = kAsciiLow[code];
  } else if (code == 127) {
    glyph.ascii = '^';  // the house
  } else if (code < 127) {
    glyph.ascii = static_cast<char>(code);
  } else {
    glyph.ascii = kAsciiHigh[code - 128];
  }
  for (const auto& entry : kLineDrawing) {
    if (entry.code == code) glyph.line_drawing = entry.letter;
  }
  return glyph;
}

char LineDrawingCharacter(std::string_view acsc, char letter) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == letter) return acsc[i + 1];
  }
  return 0;
}

int DecscusrStyle(CursorShape shape) { return shape == CursorShape::kUnderline ? 4 : 2; }

std::string_view LinuxCursorSequence(CursorShape shape) {
  return shape == CursorShape::kUnderline ? "\033[?2c" : "\033[?8c";
}

std::vector<std::string> EnlargeRequestLines(int rows, int cols) {
  std::vector<std::string> lines;
  if (rows < 1 || cols < 1) return lines;
  const auto width = static_cast<std::size_t>(cols);
  // Split by hand: a string stream would link the C++ streams and locales into the program,
  // some 400 KB that every start would map for this one rarely shown text.
  const std::string text =
      "Please enlarge this window to at least " + std::to_string(kScreenColumns) + " columns by " +
      std::to_string(kScreenRows) + " rows (now " + std::to_string(cols) + " by " +
      std::to_string(rows) + "). Keys are ignored until then; Ctrl+C quits.";
  std::string line;
  for (std::size_t start = 0, end = 0; start < text.size(); start = end + 1) {
    end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  return lines;
}

std::string WindowSizeRequest(int rows, int cols) {
  return "\033[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
}

}  // namespace tabulon
