// The shaded backdrop every screen is drawn on, the double-line box, key reading and the error
// tune.
#include "screenkit/screen_services.hpp"

#include <string>

namespace tabulon {
namespace {

constexpr char kShade = static_cast<char>(176);
constexpr char kDoubleTopLeft = static_cast<char>(201);
constexpr char kDoubleTopRight = static_cast<char>(187);
constexpr char kDoubleBottomLeft = static_cast<char>(200);
constexpr char kDoubleBottomRight = static_cast<char>(188);
constexpr char kDoubleVertical = static_cast<char>(186);
constexpr char kDoubleHorizontal = static_cast<char>(205);

// The error tune: falling notes, a sixty-fourth each and a sixteenth at the end, staccato.
constexpr const char* kErrorTuneNotes = "T150L64MSO4BFC<GD<AL16E";

// One row of a box: `left`, `inner` times `fill`, `right`, starting at (row, col).
void BoxRow(Console& console, int row, int col, char first, char fill, int inner, char last) {
  console.Locate(row, col);
  console.SetCursorVisible(false);
  std::string cells(1, first);
  cells.append(static_cast<std::size_t>(inner > 0 ? inner : 0), fill);
  cells += last;
  console.Print(cells);
}

}  // namespace

void ClearScreen(Console& console) {
  console.SetPages(0, 0);
  console.SetColor(PcColor::kBlack, PcColor::kLightGrey);
  console.ClearWorkPage();
  const std::string shade_row(static_cast<std::size_t>(console.Columns()), kShade);
  for (int row = 1; row <= kScreenRows; ++row) {
    console.Locate(row, 1);
    console.Print(shade_row);
  }
  // Home, rather than one past the last cell, so a window opened next can put the cursor back.
  console.Locate(1, 1);
  console.SetColor(PcColor::kWhite, PcColor::kBlue);
}

void DrawBox(Console& console, int top, int left, int bottom, int right) {
  const int inner = right - left - 1;
  BoxRow(console, top, left, kDoubleTopLeft, kDoubleHorizontal, inner, kDoubleTopRight);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    BoxRow(console, row, left, kDoubleVertical, ' ', inner, kDoubleVertical);
  }
  BoxRow(console, bottom, left, kDoubleBottomLeft, kDoubleHorizontal, inner, kDoubleBottomRight);
}

int WaitKey(Console& console) { return console.WaitKey(); }

int PollKey(Console& console) { return console.PollKey(); }

void PlayTune(Console& console, int n) {
  if (n == kErrorTune) console.PlayTune(kErrorTuneNotes);
}

}  // namespace tabulon
