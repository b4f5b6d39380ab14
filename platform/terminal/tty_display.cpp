// The terminal's display: a page's differences from the page the terminal shows, as the bytes
// of the terminal's own controls.
//
// The program keeps the page it last showed, so a show sends the cells that changed since. A
// screen library would keep three more copies of the screen (some 170 KB) to find the same
// cells.
#include "platform/terminal/tty_display.hpp"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string_view>
#include <utility>

#include "platform/core/cp437.hpp"
#include "platform/terminal/terminfo.hpp"

namespace tabulon {
namespace {

// The fewest bytes a cursor move takes (Esc [ r ; c H).
constexpr int kShortestMove = 6;

// Where the run of changed cells that starts at `col` ends. A few unchanged cells cost fewer
// bytes written again than a cursor move over them, so they join the run.
int RunEnd(const Cell* shown, const Cell* cells, int col) {
  const auto changed = [&](int at) { return shown == nullptr || shown[at] != cells[at]; };
  int end = col + 1;
  for (;;) {
    while (end < kScreenColumns && changed(end)) ++end;
    int next = end;
    while (next < kScreenColumns && next - end < kShortestMove && !changed(next)) ++next;
    if (next == kScreenColumns || !changed(next)) return end;
    end = next;
  }
}

}  // namespace

TtyDisplay::TtyDisplay(DisplayAbilities abilities) : abilities_(std::move(abilities)) {
  for (const PairDefinition& pair : PairDefinitions(abilities_.color_mode)) {
    const auto number = static_cast<std::size_t>(pair.pair);
    if (number >= pairs_.size()) pairs_.resize(number + 1, PairDefinition{0, -1, -1});
    pairs_[number] = pair;
  }
  SetUpGlyphs();
}

void TtyDisplay::SetUpGlyphs() {
  if (abilities_.unicode) {
    // Each glyph must take one column, as the screen's cells do; one the character set would
    // show wider or not at all has its plain stand-in.
    for (int code = 0; code < 256; ++code) {
      const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
      wide_glyphs_[code] =
          wcwidth(static_cast<wchar_t>(glyph)) == 1
              ? glyph
              : static_cast<char32_t>(PlainGlyphOf(static_cast<std::uint8_t>(code)).ascii);
    }
    return;
  }
  // Without UTF-8 the terminal would show Unicode as stray characters: use line drawing where
  // the terminal has it, plain ASCII elsewhere.
  const std::string_view acsc =
      abilities_.smacs.empty() ? std::string_view() : std::string_view(abilities_.acsc);
  for (int code = 0; code < 256; ++code) {
    const PlainGlyph glyph = PlainGlyphOf(static_cast<std::uint8_t>(code));
    plain_glyphs_[code].ascii = glyph.ascii;
    if (glyph.line_drawing != 0) {
      plain_glyphs_[code].line_drawing = LineDrawingCharacter(acsc, glyph.line_drawing);
    }
  }
}

void TtyDisplay::Draw(std::string& out, const Page* shown, const Page& page, const Cursor& cursor,
                      WindowSize window) {
  // Hidden before the cells are drawn, so it never flickers across them.
  if (!cursor.visible) SetCursorVisible(out, false);
  if (shown == nullptr) {
    // Also blanks whatever lies beyond the 80x25 screen, in the terminal's own colours.
    ResetPen(out);
    out += abilities_.clear;
  }
  for (int row = 0; row < kScreenRows; ++row) DrawRow(out, shown, page, row, window);
  UseLineDrawing(out, false);
  if (cursor.visible) AppendCursor(out, cursor);
}

void TtyDisplay::DrawEnlargeRequest(std::string& out, WindowSize window) {
  SetCursorVisible(out, false);
  ResetPen(out);
  out += abilities_.clear;
  const std::vector<std::string> request = EnlargeRequestLines(window.rows, window.cols);
  for (std::size_t row = 0; row < request.size(); ++row) {
    out += Terminfo::Fill(abilities_.cup, static_cast<int>(row), 0);
    out += request[row].substr(0, static_cast<std::size_t>(window.cols));
  }
}

void TtyDisplay::HideCursor(std::string& out) { SetCursorVisible(out, false); }

// The palette was never changed, so it is never reset (which would take the user's theme too).
void TtyDisplay::GiveBack(std::string& out, WindowSize window) {
  UseLineDrawing(out, false);
  out += abilities_.sgr0;
  if (shape_ever_sent_) out += abilities_.cursor_reset;
  SetCursorVisible(out, true);
  out += Terminfo::Fill(abilities_.cup, std::max(window.rows, 1) - 1, 0);
}

std::string TtyDisplay::ResetBytes() const {
  return abilities_.sgr0 + abilities_.cnorm + abilities_.cursor_reset;
}

// The cells of a row that changed since the last show, a run of them at a time.
//
// This and the three below are each called from one place, for every cell drawn: they are
// inline so that they are compiled into it, as they were when the display was file-local. Out
// of line (a class's members are, compiled for size) a show took 8% more instructions.
inline void TtyDisplay::DrawRow(std::string& out, const Page* shown, const Page& page, int row,
                                WindowSize window) {
  const std::size_t first = static_cast<std::size_t>(row) * kScreenColumns;
  const Cell* before = shown != nullptr ? &(*shown)[first] : nullptr;
  const Cell* cells = &page[first];
  for (int col = 0; col < kScreenColumns;) {
    if (before != nullptr && before[col] == cells[col]) {
      ++col;
      continue;
    }
    const int end = RunEnd(before, cells, col);
    DrawRun(out, cells, row, col, end, window);
    col = end;
  }
}

inline void TtyDisplay::DrawRun(std::string& out, const Cell* cells, int row, int col, int end,
                                WindowSize window) {
  MoveTo(out, row, col);
  // The window's last cell: written with wrapping on, it would scroll the whole screen up a
  // line on a terminal that wraps at once.
  const bool ends_at_corner = end == window.cols && row == window.rows - 1 &&
                              abilities_.auto_margins && !abilities_.margin_glitch;
  const int last = ends_at_corner && abilities_.rmam.empty() ? end - 1 : end;
  for (int c = col; c < last; ++c) {
    const bool corner = ends_at_corner && c == end - 1;
    if (corner) out += abilities_.rmam;
    DrawCell(out, cells[c]);
    if (corner) out += abilities_.smam;
  }
}

inline void TtyDisplay::DrawCell(std::string& out, const Cell& cell) {
  const CellStyle style = StyleOf(abilities_.color_mode, cell.fg, cell.bg);
  UsePen(out, style);
  const std::uint8_t code = style.blank ? ' ' : cell.ch;
  if (abilities_.unicode) {
    AppendUtf8(out, wide_glyphs_[code]);
    return;
  }
  const PlainOutput& glyph = plain_glyphs_[code];
  UseLineDrawing(out, glyph.line_drawing != 0);
  out += glyph.line_drawing != 0 ? glyph.line_drawing : glyph.ascii;
}

void TtyDisplay::MoveTo(std::string& out, int row, int col) {
  // Some terminals draw the cursor's path in the current colours, or lose them on a move.
  if (!abilities_.moves_in_color) ResetPen(out);
  out += Terminfo::Fill(abilities_.cup, row, col);
}

// Attributes can only be switched off all together, colours with them; anything else changes
// only what differs from the cell before.
inline void TtyDisplay::UsePen(std::string& out, const CellStyle& style) {
  if ((pen_.bold && !style.bold) || (pen_.reverse && !style.reverse)) ResetPen(out);
  if (style.bold && !pen_.bold) out += abilities_.bold;
  if (style.reverse && !pen_.reverse) out += abilities_.rev;
  pen_.bold = style.bold;
  pen_.reverse = style.reverse;
  if (abilities_.color_mode == ColorMode::kMonochrome) return;
  const auto number = static_cast<std::size_t>(style.pair);
  const PairDefinition pair = number < pairs_.size() ? pairs_[number] : PairDefinition{0, -1, -1};
  if (pair.fg >= 0 && pair.fg != pen_.fg) AppendColor(out, true, pair.fg);
  if (pair.bg >= 0 && pair.bg != pen_.bg) AppendColor(out, false, pair.bg);
  pen_.fg = pair.fg;
  pen_.bg = pair.bg;
}

void TtyDisplay::ResetPen(std::string& out) {
  out += abilities_.sgr0;
  // Some sgr0 strings leave the alternate character set too (xterm's does), some do not.
  const bool line_drawing = pen_.line_drawing;
  pen_ = Pen{};
  pen_.line_drawing = line_drawing;
  UseLineDrawing(out, false);
}

void TtyDisplay::UseLineDrawing(std::string& out, bool on) {
  if (pen_.line_drawing == on) return;
  out += on ? abilities_.smacs : abilities_.rmacs;
  pen_.line_drawing = on;
}

// setaf and setab number the first eight colours as curses does; the older setf and setb as
// the PC did, red and blue the other way round.
void TtyDisplay::AppendColor(std::string& out, bool foreground, int color) const {
  const std::string& ansi = foreground ? abilities_.setaf : abilities_.setab;
  if (!ansi.empty()) {
    out += Terminfo::Fill(ansi, color);
    return;
  }
  const int pc = color < 8 ? ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2) : color;
  out += Terminfo::Fill(foreground ? abilities_.setf : abilities_.setb, pc);
}

void TtyDisplay::AppendCursor(std::string& out, const Cursor& cursor) {
  MoveTo(out, cursor.row - 1, std::min(cursor.col, kScreenColumns) - 1);
  SetCursorVisible(out, true);
  if (shape_sent_ == cursor.shape) return;
  if (abilities_.cursor_control == CursorControl::kDecscusr) {
    out += Terminfo::Fill(abilities_.cursor_style, DecscusrStyle(cursor.shape));
  } else if (abilities_.cursor_control == CursorControl::kLinuxConsole) {
    out += LinuxCursorSequence(cursor.shape);
  }
  shape_sent_ = cursor.shape;
  shape_ever_sent_ = shape_ever_sent_ || abilities_.cursor_control != CursorControl::kNone;
}

void TtyDisplay::SetCursorVisible(std::string& out, bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursor_visible_ == wanted) return;
  out += visible ? abilities_.cnorm : abilities_.civis;
  cursor_visible_ = wanted;
  // Showing the cursor may reset its shape (the Linux console's cnorm does).
  shape_sent_.reset();
}

}  // namespace tabulon
