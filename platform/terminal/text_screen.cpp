// The PC text screen as plain cells in memory.
#include "platform/terminal/text_screen.hpp"

#include <algorithm>
#include "platform/core/cp437.hpp"
#include "platform/core/errors.hpp"

namespace tabulon {
namespace {

// A position or page outside the screen is the PC's "illegal function call", error 5.

void CheckPage(int page) {
  // Pages run from 0 to kScreenPages - 1; any other number is the PC's error 5.
  if (page < 0 || page >= kScreenPages)
    throw TrappedFailure(kIllegalArgument, "no such screen page");
}

}  // namespace

TextScreen::TextScreen() = default;

// The page number is not checked here: the public callers check it first, or pass work_, which
// only SetPages sets. A page is made on first use, so this const method may allocate.
Page& TextScreen::PageOf(int page) const {
  std::unique_ptr<Page>& cells = pages_[static_cast<std::size_t>(page)];
  if (!cells) cells = std::make_unique<Page>();  // every cell a blank, grey on black
  return *cells;
}

void TextScreen::SetPages(int displayed, int work) {
  CheckPage(displayed);
  CheckPage(work);
  displayed_ = displayed;
  work_ = work;
  Touch();
}

void TextScreen::CopyPage(int from, int to) {
  CheckPage(from);
  CheckPage(to);
  // The ring start is copied with the cells, so the copy's rows read in the same order without
  // being rotated.
  PageOf(to) = PageOf(from);
  first_row_[to] = first_row_[from];
  Touch();
}

void TextScreen::ClearWorkPage() {
  // Every cell gets the same value, so the ring order does not matter and its start can simply go
  // back to 0.
  PageOf(work_).fill(Cell{' ', fg_, bg_});
  first_row_[work_] = 0;
  cursor_.row = 1;
  cursor_.col = 1;
  Touch();
}

Cell TextScreen::ReadCell(int row, int col) const {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) {
    throw TrappedFailure(kIllegalArgument, "cell outside the screen");
  }
  return PageOf(work_)[IndexOf(work_, row, col)];
}

const Page& TextScreen::PageCells(int page) const {
  CheckPage(page);
  const Page& cells = PageOf(page);
  // PutInOrder rotates the same array in place, so the reference taken above still holds the rows
  // in order.
  PutInOrder(page);
  return cells;
}

void TextScreen::PutInOrder(int page) const {
  int& first = first_row_[page];
  if (first == 0) return;
  Page& cells = PageOf(page);
  // With first == 3, stored row 3 holds screen row 1; rotating by 3 * 80 cells moves it to the
  // front.
  std::rotate(cells.begin(), cells.begin() + std::ptrdiff_t{first} * kScreenColumns, cells.end());
  first = 0;
}

void TextScreen::SetColor(int fg, int bg) {
  // Out-of-range colours are masked, not refused: SetColor(18, 9) gives foreground 2 and
  // background 1.
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 7);
}

void TextScreen::Locate(int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) {
    throw TrappedFailure(kIllegalArgument, "cursor position outside the screen");
  }
  cursor_.row = row;
  cursor_.col = col;
  Touch();
}

void TextScreen::Print(std::string_view text) {
  // A row's worth at a time, wrapping (and scrolling) before a character that falls past
  // column 80, as the PC did.
  while (!text.empty()) {
    // A print ending at column 80 leaves the cursor at 81; the wrap, and any scroll, waits for the
    // next character.
    if (cursor_.col > kScreenColumns) NewLine();
    const int room = kScreenColumns - cursor_.col + 1;
    const std::string_view piece = text.substr(0, static_cast<std::size_t>(room));
    // The ring only moves whole rows, so one row's cells stay side by side and the pointer can run
    // along them.
    Cell* cell = &At(work_, cursor_.row, cursor_.col);
    for (const char c : piece) *cell++ = Cell{static_cast<std::uint8_t>(c), fg_, bg_};
    cursor_.col += static_cast<int>(piece.size());
    text.remove_prefix(piece.size());
  }
  Touch();
}

void TextScreen::NewLine() {
  cursor_.col = 1;
  if (cursor_.row < kScreenRows) {
    ++cursor_.row;
  } else {
    ScrollUp();
  }
  Touch();
}

void TextScreen::ScrollUp() {
  // Stored row first_row_ was screen row 1 and now becomes row 25, which is blanked in the current
  // colours.
  first_row_[work_] = (first_row_[work_] + 1) % kScreenRows;
  Cell* last_row = &At(work_, kScreenRows, 1);
  std::fill(last_row, last_row + kScreenColumns, Cell{' ', fg_, bg_});
}

std::string DumpText(const TextScreen& screen, int page) {
  std::string out;
  const Page& cells = screen.PageCells(page);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      AppendUtf8(out, Cp437ToUnicode(cells[row * kScreenColumns + col].ch));
    }
    out += '\n';
  }
  return out;
}

namespace {

std::string DumpDigits(const TextScreen& screen, int page, bool foreground) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const Page& cells = screen.PageCells(page);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      const Cell& cell = cells[row * kScreenColumns + col];
      // Foregrounds 0-15 each take one hexadecimal digit; backgrounds only reach 7.
      out += kHex[foreground ? cell.fg : cell.bg];
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string DumpForeground(const TextScreen& screen, int page) {
  return DumpDigits(screen, page, true);
}
std::string DumpBackground(const TextScreen& screen, int page) {
  return DumpDigits(screen, page, false);
}

}  // namespace tabulon
