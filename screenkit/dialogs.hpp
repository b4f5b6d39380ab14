// The kit's windows and its yes/no question as the code above the kit uses them: what a window
// gave back as a type of its own instead of one int, a menu that returns the item chosen, and a
// question that is given the answer it starts on and returns the answer confirmed. They sit on
// the kit's own interface (windows.hpp, verify.hpp), which stays as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/terminal/console.hpp"
#include "screenkit/verify.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// What a window gave back, as its kind gives it: the key that closed a window that waits for one,
// the line chosen from a menu (from 1), or a menu left with Esc. A display gives nothing.
class WindowResult {
 public:
  // The result `result` of a window of kind `kind` (see WindowSpec::Result).
  static WindowResult Of(WindowKind kind, int result);

  std::optional<int> Key() const;
  std::optional<int> ChosenLine() const;
  bool LeftWithEsc() const { return kind_ == Kind::kLeft; }

 private:
  enum class Kind { kShown, kKey, kChosen, kLeft };
  WindowResult(Kind kind, int value) : kind_(kind), value_(value) {}
  Kind kind_;
  int value_;
};

// Opens a window as OpenWindow does, and says what it gave back.
WindowResult ShowWindow(Console& console, WindowSpec& spec, Placement at, LineList lines,
                        const std::string& title = "", const std::string& footer = "");

// A line of a menu and what choosing it stands for.
template <typename Value>
struct MenuItem {
  const char* text;
  Value value;
};

// Opens a menu (`spec` must be one) of the items' texts, in their order; returns the item
// chosen, or nothing when the menu was left with Esc.
template <typename Value>
std::optional<MenuItem<Value>> ChooseFromMenu(Console& console, WindowSpec& spec, Placement at,
                                              std::span<const MenuItem<Value>> items) {
  LineList lines;
  for (const MenuItem<Value>& item : items) lines.emplace_back(item.text);
  const std::optional<int> line = ShowWindow(console, spec, at, std::move(lines)).ChosenLine();
  if (!line || *line < 1 || static_cast<std::size_t>(*line) > items.size()) return std::nullopt;
  return items[static_cast<std::size_t>(*line - 1)];
}

// A yes/no question: where its box stands and its two lines.
struct Question {
  int row = 0;
  int col = 0;
  std::string line1;
  std::string line2{};
};

// Asks `question` with its choice first on `preselected` (anything but NO starts on YES), and
// returns the answer confirmed, YES or NO.
Answer Ask(Console& console, WindowStyles& styles, Question question, Answer preselected);

}  // namespace tabulon
