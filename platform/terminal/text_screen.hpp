// The PC text screen as plain cells in memory: eight pages of 25 rows by 80 columns, one page on
// display and one receiving output, a current colour pair and one cursor.
//
// Nothing here knows about a terminal; a backend shows the displayed page (see terminal.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tabulon {

// The PC's 16 text colours, by the numbers the screen stores; backgrounds are the first eight.
enum class PcColor : std::uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

constexpr int ColorNumber(PcColor color) { return static_cast<int>(color); }

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenPages = 8;

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;    // 0-15
  std::uint8_t bg = 0;    // 0-7
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Page = std::array<Cell, std::size_t{kScreenRows} * kScreenColumns>;

enum class CursorShape { kUnderline, kBlock };

struct Cursor {
  int row = 1;  // 1-25
  int col = 1;  // 1-80; 81 means "past the last column": the next character wraps first
  bool visible = false;
  CursorShape shape = CursorShape::kUnderline;
};

class TextScreen {
 public:
  TextScreen();

  // Pages. Both numbers change in one step, so a flip never shows a half-drawn page.
  int DisplayedPage() const { return displayed_; }
  int WorkPage() const { return work_; }
  int Columns() const { return kScreenColumns; }
  void SetPages(int displayed, int work);
  void CopyPage(int from, int to);
  // Fills the work page with blanks in the current colours and homes the cursor.
  void ClearWorkPage();
  const Page& PageCells(int page) const;
  // The cell at (row, col) of the work page, both from 1.
  Cell ReadCell(int row, int col) const;

  // Colour pair for every following write: foreground 0-15, background 0-7.
  void SetColor(int fg, int bg);
  void SetColor(PcColor fg, PcColor bg) { SetColor(ColorNumber(fg), ColorNumber(bg)); }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // Cursor.
  void Locate(int row, int col);
  void SetCursorVisible(bool visible) { cursor_.visible = visible; }
  void SetCursorShape(CursorShape shape) { cursor_.shape = shape; }
  const Cursor& CursorState() const { return cursor_; }

  // Writes code page 437 text at the cursor in the current colours. Text running past column 80
  // continues on the next row; on the last row that scrolls the work page up.
  void Print(std::string_view text);
  // Moves the cursor to column 1 of the next row, scrolling the work page up on the last row.
  void NewLine();

  // Counts every change, so a backend can tell cheaply whether anything needs showing.
  std::uint64_t Generation() const { return generation_; }

 private:
  // A page's rows are kept as a ring: scrolling moves where row 1 starts instead of moving 24
  // rows of cells, which a long run of scrolled lines (the update's player display) would do
  // thousands of times between two looks at the screen. A page is put in order when it is
  // looked at whole.
  std::size_t IndexOf(int page, int row, int col) const {
    const int stored = (first_row_[page] + row - 1) % kScreenRows;
    return static_cast<std::size_t>(stored * kScreenColumns + col - 1);
  }
  Cell& At(int page, int row, int col) { return PageOf(page)[IndexOf(page, row, col)]; }
  Page& PageOf(int page) const;
  void PutInOrder(int page) const;
  void ScrollUp();
  void Touch() { ++generation_; }

  // A page is made, blank, when it is first used: a run uses two or three of the eight, and
  // blanking all of them up front kept 48 KB of memory resident for nothing.
  mutable std::array<std::unique_ptr<Page>, kScreenPages> pages_;
  mutable std::array<int, kScreenPages> first_row_{};  // where each page's row 1 is stored
  int displayed_ = 0;
  int work_ = 0;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  Cursor cursor_;
  std::uint64_t generation_ = 0;
};

// A page as UTF-8 text, one line per row, each ended by '\n' (for tests and screen dumps).
std::string DumpText(const TextScreen& screen, int page);
// A page's colours, one line per row: a hexadecimal digit per cell for the foreground, then for
// DumpBackground one digit per cell for the background.
std::string DumpForeground(const TextScreen& screen, int page);
std::string DumpBackground(const TextScreen& screen, int page);

}  // namespace tabulon
