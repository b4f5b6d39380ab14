// The window engine: framed boxes drawn on the next screen page and shown in one step, the menu
// loop with its highlight bar, the page stack, and the four presets.
#include "screenkit/windows.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/cp437.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/text.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/screen_services.hpp"

namespace tabulon {
namespace {

constexpr int kLastPage = 7;

// The corner and line characters of one edge type.
struct EdgeChars {
  char top_left, top_right, bottom_left, bottom_right, vertical, horizontal;
};

constexpr char C(int code) { return static_cast<char>(code); }

constexpr std::array<EdgeChars, 5> kEdges{{
    {C(32), C(32), C(32), C(32), C(32), C(32)},
    {C(218), C(191), C(192), C(217), C(179), C(196)},
    {C(201), C(187), C(200), C(188), C(186), C(205)},
    {C(213), C(184), C(212), C(190), C(179), C(205)},
    {C(203), C(203), C(200), C(188), C(186), C(205)},
}};

// The bar's markers: drawn first as 175 and 174 in the bar colours, then found again on the
// screen and turned into the red arrows.
constexpr char kBarStart = C(175);
constexpr char kBarEnd = C(174);
constexpr char kArrowRight = C(16);
constexpr char kArrowLeft = C(17);

// The click: a 37 Hz tone for one tick of the 18.2 Hz clock.
constexpr double kClickHz = 37;
constexpr double kClickMs = 1000 / 18.2;

// Where a window lies once its lines are known.
struct Frame {
  int n;       // text lines
  int w;       // width of the longest line
  int bottom;  // row of the bottom edge
  int right;   // column of the right edge
};

// Ends the program over a wrong window description. Page 0 goes back on display first, so the
// user sees the base screen while the top of the program reports the message.
[[noreturn]] void Stop(Console& console, const char* what) {
  console.SetPages(0, 0);
  throw WindowStop(std::string("Error: Windows - ") + what);
}

// `text` cut or padded with blanks to exactly `w` characters.
std::string Fitted(const std::string& text, int w) {
  std::string fitted = text.substr(0, static_cast<std::size_t>(w));
  fitted.resize(static_cast<std::size_t>(w), ' ');
  return fitted;
}

void LocateHidden(Console& console, int row, int col) {
  console.Locate(row, col);
  console.SetCursorVisible(false);
}

Frame Measure(const WindowSpec& spec, const LineList& lines) {
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  // Clamped only so that absurd sizes cannot overflow; they fail the screen check anyway.
  const int n = static_cast<int>(std::min<std::size_t>(lines.size(), 1000));
  const int w = static_cast<int>(std::min<std::size_t>(longest, 1000));
  return Frame{n, w, spec.Row + n + 1, spec.Col + w + 3};
}

void DrawEdgeRow(Console& console, const WindowSpec& spec, int row, char left, char line,
                 char right, int w) {
  LocateHidden(console, row, spec.Col);
  console.SetColor(spec.EdgeFg, spec.EdgeBg);
  console.Print(left + std::string(static_cast<std::size_t>(w + 2), line) + right);
}

void DrawTextRow(Console& console, const WindowSpec& spec, const EdgeChars& edge, int row,
                 const std::string& text, int w) {
  LocateHidden(console, row, spec.Col);
  console.SetColor(spec.EdgeFg, spec.EdgeBg);
  console.Print(std::string(1, edge.vertical));
  console.SetColor(spec.TextFg, spec.TextBg);
  console.Print(" " + Fitted(text, w) + " ");
  console.SetColor(spec.EdgeFg, spec.EdgeBg);
  console.Print(std::string(1, edge.vertical));
}

// Rewrites a cell with the character it holds, in the current colours. Cells off the screen are
// left alone: a shadow or title may reach past the edge when a caller places a window there.
void Recolor(Console& console, int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > console.Columns()) return;
  const Cell cell = console.ReadCell(row, col);
  LocateHidden(console, row, col);
  console.Print(std::string(1, static_cast<char>(cell.ch)));
}

void DrawShadow(Console& console, const WindowSpec& spec, const Frame& frame) {
  console.SetColor(PcColor::kLightGrey, PcColor::kBlack);
  for (int row = spec.Row + 1; row <= frame.bottom; ++row) Recolor(console, row, spec.Col - 1);
  for (int col = spec.Col - 1; col <= frame.right - 1; ++col) {
    Recolor(console, frame.bottom + 1, col);
  }
}

// A title or footer centred over an edge row; the part that would fall off the screen is not
// written.
void DrawCaption(Console& console, const std::string& text, int row, const WindowSpec& spec,
                 const Frame& frame, int fg, int bg) {
  console.SetColor(fg, bg);
  const int start = (spec.Col + frame.right + 1 - static_cast<int>(text.size())) / 2;
  const int first = std::max(start, 1);
  const int last = std::min(start + static_cast<int>(text.size()) - 1, console.Columns());
  if (first > last) return;
  LocateHidden(console, row, first);
  console.Print(text.substr(static_cast<std::size_t>(first - start),
                            static_cast<std::size_t>(last - first + 1)));
}

void DrawWindow(Console& console, WindowSpec& spec, const LineList& lines, const Frame& frame,
                const std::string& title, const std::string& footer) {
  const EdgeChars& edge = kEdges[static_cast<std::size_t>(spec.Edge)];
  DrawEdgeRow(console, spec, spec.Row, edge.top_left, edge.horizontal, edge.top_right, frame.w);
  for (int i = 1; i <= frame.n; ++i) {
    DrawTextRow(console, spec, edge, spec.Row + i, lines[static_cast<std::size_t>(i - 1)], frame.w);
  }
  DrawEdgeRow(console, spec, frame.bottom, edge.bottom_left, edge.horizontal, edge.bottom_right,
              frame.w);
  if (spec.Shadow != 0) DrawShadow(console, spec, frame);
  if (!title.empty()) {
    DrawCaption(console, title, spec.Row, spec, frame, spec.TitleFg, spec.TitleBg);
  }
  if (!footer.empty()) {
    DrawCaption(console, footer, frame.bottom, spec, frame, spec.FooterFg, spec.FooterBg);
  }
}

void DrawMenuLine(Console& console, const WindowSpec& spec, const LineList& lines, int j, int w) {
  LocateHidden(console, spec.Row + j, spec.Col + 2);
  console.SetColor(spec.TextFg, spec.TextBg);
  console.Print(Fitted(lines[static_cast<std::size_t>(j - 1)], w));
}

// The bar: the line in the bar colours between the two markers, which are then turned into red
// arrows on black by looking at what landed on the screen.
void DrawMenuBar(Console& console, const WindowSpec& spec, const LineList& lines, int k, int w) {
  const int row = spec.Row + k;
  LocateHidden(console, row, spec.Col + 2);
  std::string bar = Fitted(lines[static_cast<std::size_t>(k - 1)], w);
  // A menu line is padded with two blanks at each end, so the bar is at least four cells wide.
  if (bar.size() >= 2) {
    bar[0] = kBarStart;
    bar[1] = ' ';
  }
  const std::size_t gap = bar.find("  ");
  if (gap != std::string::npos) bar.replace(gap, 2, std::string{' ', kBarEnd});
  console.SetColor(spec.HighFg, spec.HighBg);
  console.Print(bar);

  console.SetColor(PcColor::kRed, PcColor::kBlack);
  const int last = std::min(spec.Col + w + 2, console.Columns());
  for (int col = spec.Col + 2; col <= last; ++col) {
    const char ch = static_cast<char>(console.ReadCell(row, col).ch);
    if (ch == kBarStart) {
      LocateHidden(console, row, col);
      console.Print(std::string(1, kArrowRight));
    } else if (ch == kBarEnd) {
      LocateHidden(console, row, col);
      console.Print(std::string(1, kArrowLeft));
      break;
    }
  }
}

// Where the menu stands after a round: the bar's line, and its outcome (0 while it goes on).
struct MenuRound {
  int bar_line;
  int result;
};

// One round of the menu: the key moves or ends it; the bar follows, with a click, whenever it
// has to be drawn.
MenuRound MenuStep(Console& console, const WindowSpec& spec, const LineList& lines, int w, int key,
                   int k, int bar_line) {
  const int n = static_cast<int>(lines.size());
  int result = 0;
  if (key == key::kUp) --k;
  if (key == key::kDown) ++k;
  if (key == key::kEnter) result = k;
  if (key == key::kEsc) result = -1;
  if (k < 1) k = n;
  if (k > n) k = 1;
  if (bar_line == 0 || k != bar_line) {
    console.Tone(kClickHz, kClickMs);
    if (bar_line != 0) DrawMenuLine(console, spec, lines, bar_line, w);
    DrawMenuBar(console, spec, lines, k, w);
  }
  return {k, result};
}

// The first round takes a key typed before the menu appeared, if any, without waiting, so the
// bar shows at once; every later round sleeps until a key arrives, since a round without a key
// changes nothing. Returns the line chosen, or -1 for Esc.
int RunMenu(Console& console, const WindowSpec& spec, const LineList& lines, int w) {
  MenuRound round = MenuStep(console, spec, lines, w, PollKey(console), 1, 0);
  while (round.result == 0) {
    round = MenuStep(console, spec, lines, w, WaitKey(console), round.bar_line, round.bar_line);
  }
  return round.result;
}

// The first key's code; waits in the kernel rather than polling.
int AwaitKey(Console& console) {
  int key = key::kNone;
  while (key == key::kNone) key = WaitKey(console);
  return key;
}

// What the window gives as its kind says: the key waited for, the menu's choice, or 0 for a
// display, which every kind but the wait and the menu is.
int Outcome(Console& console, const WindowSpec& spec, const LineList& lines, int w) {
  switch (spec.Kind) {
    case WindowKind::kWaitForKey: return AwaitKey(console);
    case WindowKind::kMenu: return RunMenu(console, spec, lines, w);
    case WindowKind::kDisplay:
    default: return 0;
  }
}

// How a preset looks and behaves; where it opens is its caller's.
struct PresetLook {
  WindowKind kind;
  int edge;
  PcColor edge_fg, edge_bg, text_fg, text_bg, high_fg, high_bg;
  PcColor title_fg, title_bg, footer_fg, footer_bg;
};

void Apply(const PresetLook& look, WindowSpec& spec) {
  const auto field = [](auto value) { return static_cast<std::int16_t>(value); };
  spec.Kind = look.kind;
  spec.Edge = field(look.edge);
  spec.EdgeFg = field(ColorNumber(look.edge_fg));
  spec.EdgeBg = field(ColorNumber(look.edge_bg));
  spec.TextFg = field(ColorNumber(look.text_fg));
  spec.TextBg = field(ColorNumber(look.text_bg));
  spec.HighFg = field(ColorNumber(look.high_fg));
  spec.HighBg = field(ColorNumber(look.high_bg));
  spec.TitleFg = field(ColorNumber(look.title_fg));
  spec.TitleBg = field(ColorNumber(look.title_bg));
  spec.FooterFg = field(ColorNumber(look.footer_fg));
  spec.FooterBg = field(ColorNumber(look.footer_bg));
}

}  // namespace

void WindowDefaults(WindowStyles& styles) {
  using enum PcColor;
  // clang-format off
  Apply({.kind = WindowKind::kDisplay, .edge = 3,
         .edge_fg = kYellow, .edge_bg = kRed, .text_fg = kWhite, .text_bg = kRed,
         .high_fg = kBlack, .high_bg = kBlack,
         .title_fg = kYellow, .title_bg = kRed, .footer_fg = kYellow, .footer_bg = kRed},
        styles.ErrorStyle);
  Apply({.kind = WindowKind::kWaitForKey, .edge = 2,
         .edge_fg = kBlack, .edge_bg = kGreen, .text_fg = kWhite, .text_bg = kGreen,
         .high_fg = kBlack, .high_bg = kBlack,
         .title_fg = kWhite, .title_bg = kGreen, .footer_fg = kWhite, .footer_bg = kGreen},
        styles.MessageStyle);
  Apply({.kind = WindowKind::kMenu, .edge = 2,
         .edge_fg = kWhite, .edge_bg = kBlue, .text_fg = kLightGrey, .text_bg = kBlue,
         .high_fg = kWhite, .high_bg = kBlack,
         .title_fg = kYellow, .title_bg = kLightGrey, .footer_fg = kYellow, .footer_bg = kLightGrey},
        styles.MenuStyle);
  Apply({.kind = WindowKind::kDisplay, .edge = 3,
         .edge_fg = kWhite, .edge_bg = kCyan, .text_fg = kWhite, .text_bg = kCyan,
         .high_fg = kBlack, .high_bg = kBlack,
         .title_fg = kWhite, .title_bg = kCyan, .footer_fg = kWhite, .footer_bg = kCyan},
        styles.NoticeStyle);
  // clang-format on
}

void Windows(Console& console, WindowSpec& spec, LineList& lines, const std::string& title,
             const std::string& footer) {
  const int cursor_row = console.CursorRow();
  const int cursor_col = console.CursorCol();
  int columns = 0;
  int page = 0;
  VideoState(console, columns, page);
  if (page + 1 > kLastPage) Stop(console, "not enough video pages");

  console.CopyPage(page, page + 1);
  console.SetPages(page, page + 1);
  if (lines.empty()) Stop(console, "text array dimensioned incorrectly");
  if (spec.Kind == WindowKind::kMenu) {
    for (auto& line : lines) line.insert(0, "  ").append("  ");
  }
  const Frame frame = Measure(spec, lines);
  if (spec.Row < 1 || spec.Col < 1 || frame.bottom > kScreenRows || frame.right > columns) {
    Stop(console, "part of window is off screen");
  }
  if (spec.Edge < 0 || spec.Edge >= static_cast<int>(kEdges.size())) {
    Stop(console, "Edge line type incorrect");
  }

  DrawWindow(console, spec, lines, frame, title, footer);
  console.SetPages(page + 1, page + 1);
  spec.Result = static_cast<std::int16_t>(Outcome(console, spec, lines, frame.w));

  // A cursor left one past the last column cannot be placed there again; the last column is the
  // nearest cell.
  console.Locate(cursor_row, std::min(cursor_col, columns));
  console.SetCursorVisible(false);
  spec.Shadow = 0;
  // On the terminal now: a notice must be seen before the work it announces begins.
  console.Flush();
}

int OpenWindow(Console& console, WindowSpec& spec, Placement at, LineList lines,
               const std::string& title, const std::string& footer) {
  spec.Row = static_cast<std::int16_t>(at.row);
  spec.Col = static_cast<std::int16_t>(at.col);
  spec.Shadow = at.shadow ? 1 : 0;
  Windows(console, spec, lines, title, footer);
  return spec.Result;
}

std::string MessageLine(std::string text) { return Centered(std::move(text), kMessageLineWidth); }

std::string FileNameLine(const std::string& file_name) {
  constexpr std::string_view kCut = "...";
  const std::string name = ShownInCp437(file_name);
  if (name.size() <= static_cast<std::size_t>(kMessageLineWidth)) return MessageLine(name);
  return std::string(kCut) + name.substr(name.size() - (kMessageLineWidth - kCut.size()));
}

void OpenCenteredWindow(Console& console, WindowSpec& spec, int row, LineList lines) {
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  const int width = static_cast<int>(std::min<std::size_t>(longest, kScreenColumns)) + 4;
  const int col = std::max((console.Columns() - width) / 2 + 1, 2);
  OpenWindow(console, spec, {.row = row, .col = col, .shadow = true}, std::move(lines));
}

void CloseWindow(Console& console) {
  int columns = 0;
  int page = 0;
  VideoState(console, columns, page);
  if (page == 0) return;
  console.SetPages(page - 1, page - 1);
  console.Flush();
}

void VideoState(const Console& console, int& columns, int& page) {
  columns = console.Columns();
  page = console.DisplayedPage();
}

}  // namespace tabulon
