// Typed results over the kit's windows and question.
#include "screenkit/dialogs.hpp"

#include <utility>

namespace tabulon {

WindowResult WindowResult::Of(WindowKind kind, int result) {
  switch (kind) {
    case WindowKind::kWaitForKey: return {Kind::kKey, result};
    // A menu's result is its chosen line counted from 1, so anything above 0 is a choice and 0 or
    // below means it was left with Esc: 3 gives ChosenLine 3, 0 gives LeftWithEsc.
    case WindowKind::kMenu: return {result > 0 ? Kind::kChosen : Kind::kLeft, result};
    case WindowKind::kDisplay: break;
  }
  // Any other value of the field behaves as a display.
  return {Kind::kShown, 0};
}

std::optional<int> WindowResult::Key() const {
  // Only a window that waited for a key gives one; a menu's line or a display gives nothing here.
  if (kind_ != Kind::kKey) return std::nullopt;
  return value_;
}

std::optional<int> WindowResult::ChosenLine() const {
  if (kind_ != Kind::kChosen) return std::nullopt;
  return value_;
}

WindowResult ShowWindow(Console& console, WindowSpec& spec, Placement at, LineList lines,
                        const std::string& title, const std::string& footer) {
  const int result = OpenWindow(console, spec, at, std::move(lines), title, footer);
  return WindowResult::Of(spec.Kind, result);
}

Answer Ask(Console& console, WindowStyles& styles, Question question, Answer preselected) {
  // Verify gets a local copy, so the caller's preselected answer is never changed.
  Answer answer = preselected;
  return Verify(console, styles, question.row, question.col, question.line1, question.line2,
                answer);
}

}  // namespace tabulon
