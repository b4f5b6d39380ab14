// The one-line input field with its key set, and the yes/no question built from two windows.
#include "screenkit/field.hpp"

#include <algorithm>

#include "platform/core/text.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/screen_services.hpp"

namespace tabulon {
namespace {

// What the field holds while it is open. `text` is `capacity` cells long (fill characters for
// empty cells) unless the caller passed a longer text; `pos` runs from 0 to capacity, capacity
// being the place just right of the last cell where typing the last cell leaves the cursor. The
// field shows `width` of the cells from `first` on: all of them when the capacity is the width,
// else the part around the cursor, scrolling sideways as it moves.
struct FieldState {
  std::string text;
  int width = 0;
  int capacity = 0;
  int first = 0;
  int pos = 0;
  bool insert = false;
  bool ctrl_q = false;
  bool done = false;

  bool Scrolls() const { return capacity > width; }
  // The rightmost cell Right and Ctrl+Right reach: the field's last cell, or in a field that
  // scrolls, the last visible cell or the cell after the last character, whichever lies further,
  // so the cursor never wanders off into thousands of empty cells.
  int LastCell() const {
    if (!Scrolls()) return width - 1;
    const std::size_t last = text.find_last_not_of(kFillChar);
    const int after_text = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
    return std::min(capacity - 1, std::max(width - 1, after_text));
  }
  // Scrolls the cells shown just far enough to keep the cursor among them; one past the last
  // cell, the cursor stands just right of the field, as in a field that does not scroll.
  void KeepCursorInView() {
    if (!Scrolls()) return;
    first = std::clamp(first, pos - width + 1, pos);
    first = std::clamp(first, 0, capacity - width);
  }
  // The cells on screen.
  std::string Shown() const {
    if (!Scrolls()) return text;
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(width));
  }
};

bool IsBlankAt(const FieldState& field, int index) {
  return index >= 0 && index < static_cast<int>(field.text.size()) &&
         field.text[static_cast<std::size_t>(index)] == ' ';
}

void RemoveAt(FieldState& field, int index) {
  if (index < 0 || index >= static_cast<int>(field.text.size())) return;
  field.text.erase(static_cast<std::size_t>(index), 1);
  field.text += kFillChar;
}

// Ctrl+Right: through the rest of this word, then through the blanks after it. Fill cells are not
// blanks, so with no word ahead the cursor runs on to the last cell.
void WordRight(FieldState& field) {
  const int last = field.LastCell();
  while (field.pos < last && !IsBlankAt(field, field.pos)) ++field.pos;
  while (field.pos < last && IsBlankAt(field, field.pos)) ++field.pos;
}

// Ctrl+Left: back to the start of the word before the one the cursor stands in.
void WordLeft(FieldState& field) {
  while (field.pos > 0 && !IsBlankAt(field, field.pos)) --field.pos;
  while (field.pos > 0 && IsBlankAt(field, field.pos)) --field.pos;
  while (field.pos > 0 && !IsBlankAt(field, field.pos)) --field.pos;
  if (field.pos > 0) ++field.pos;
}

void Type(Console& console, FieldState& field, char c) {
  const auto pos = static_cast<std::size_t>(field.pos);
  if (field.insert) {
    field.text.insert(pos, 1, c);
    if (field.text.size() > static_cast<std::size_t>(field.capacity)) {
      field.text.resize(static_cast<std::size_t>(field.capacity));
    }
  } else if (field.pos < field.capacity) {
    field.text[pos] = c;
  }
  if (field.pos < field.capacity) {
    ++field.pos;
  } else {
    PlayTune(console, kErrorTune);
  }
  // Ctrl+Q then y deletes from the cursor to the end: the y just typed goes with the rest.
  if (c == 'y' && field.ctrl_q && field.pos > 0) {
    const auto from = static_cast<std::size_t>(field.pos - 1);
    const std::size_t rest = field.text.size() - from;
    field.text.replace(from, rest, rest, kFillChar);
    --field.pos;
  }
  field.ctrl_q = false;
}

void HandleKey(Console& console, FieldState& field, const std::string& original, int key) {
  switch (key) {
    case key::kInsert: field.insert = !field.insert; break;
    case key::kBackspace:
      if (field.pos > 0) {
        RemoveAt(field, field.pos - 1);
        --field.pos;
      }
      break;
    // Past the last cell there is nothing under the cursor, and the field keeps its width.
    case key::kDelete: RemoveAt(field, field.pos); break;
    case key::kLeft:
      if (field.pos > 0) --field.pos;
      break;
    case key::kRight:
      if (field.pos < field.LastCell()) ++field.pos;
      break;
    case key::kHome: field.pos = 0; break;
    case key::kEnd: {
      const std::size_t fill = field.text.find(kFillChar);
      field.pos = fill == std::string::npos ? field.capacity
                                            : std::min(static_cast<int>(fill), field.capacity);
      break;
    }
    case key::kCtrlRight: WordRight(field); break;
    case key::kCtrlLeft: WordLeft(field); break;
    case key::kCtrlY:
      field.text.assign(static_cast<std::size_t>(field.capacity), kFillChar);
      field.pos = 0;
      break;
    case key::kCtrlQ: field.ctrl_q = true; break;
    case key::kEsc:
      field.text = original;
      field.pos = 0;
      field.done = true;
      break;
    case key::kUp:
    case key::kDown:
    case key::kEnter:
    case key::kCtrlS: field.done = true; break;
    default:
      if (key >= 32 && key <= 255) {
        Type(console, field, static_cast<char>(key));
      } else {
        PlayTune(console, kErrorTune);
      }
  }
}

void ShowEditing(Console& console, const FieldState& field, int row, int col) {
  console.SetColor(PcColor::kYellow, PcColor::kBlue);
  console.Locate(row, col);
  console.Print(std::string(static_cast<std::size_t>(field.width), kFillChar));
  console.NewLine();
  console.Locate(row, col);
  console.SetCursorVisible(false);
  console.Print(field.Shown());
  // The cursor may stand one past the last column when a field ends at the screen's edge.
  console.Locate(row, std::min(col + field.pos - field.first, console.Columns()));
  console.SetCursorShape(field.insert ? CursorShape::kUnderline : CursorShape::kBlock);
  console.SetCursorVisible(true);
}

void ShowLeft(Console& console, const FieldState& field, int row, int col) {
  console.SetColor(PcColor::kLightGrey, PcColor::kBlue);
  console.Locate(row, col);
  std::string shown = field.Shown();
  if (shown.size() < static_cast<std::size_t>(field.width)) {
    shown.resize(static_cast<std::size_t>(field.width), kFillChar);
  }
  console.Print(shown);
  console.NewLine();
}

std::string Edit(Console& console, std::string& text, int row, int col, int width, int capacity,
                 const std::function<void()>& first_key_taken) {
  const std::string original = text;
  FieldState field;
  field.text = text;
  field.width = width;
  field.capacity = std::max(capacity, width);
  if (field.text.size() < static_cast<std::size_t>(std::max(field.capacity, 0))) {
    field.text.resize(static_cast<std::size_t>(field.capacity), kFillChar);
  }
  for (bool first = true; !field.done; first = false) {
    ShowEditing(console, field, row, col);
    const int key = WaitKey(console);
    if (first && first_key_taken) first_key_taken();
    HandleKey(console, field, original, key);
    field.KeepCursorInView();
  }
  ShowLeft(console, field, row, col);
  std::replace(field.text.begin(), field.text.end(), kFillChar, ' ');
  text = field.text;
  return TrimRight(text);
}

}  // namespace

std::string EditField(Console& console, std::string& text, int row, int col, int width) {
  return Edit(console, text, row, col, width, width, nullptr);
}

std::string EditField(Console& console, std::string& text, int row, int col, int width,
                      int capacity) {
  return Edit(console, text, row, col, width, capacity, nullptr);
}

std::string EditField(Console& console, std::string& text, int row, int col, int width,
                      const std::function<void()>& first_key_taken) {
  return Edit(console, text, row, col, width, width, first_key_taken);
}

}  // namespace tabulon
