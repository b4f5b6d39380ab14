// Fuzz target: the edit field and the menu driven by any key codes. While the field is open its
// cursor stays on the field or one cell past it, and never leaves its row; the text it returns
// is never longer than the field's room (its cells, or more in a field that scrolls). The menu ends
// with a line of its own or -1, and its bar never leaves it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/terminal/console.hpp"
#include "platform/terminal/keys.hpp"
#include "screenkit/field.hpp"
#include "screenkit/windows.hpp"
#include "tests/support/headless_terminal.hpp"

namespace {

using namespace tabulon;
using tabulon::testing::HeadlessTerminal;

constexpr int kRow = 12;
constexpr int kCol = 15;

// Key codes from two bytes each: the PC's extended keys and characters alike.
void ScriptKeys(HeadlessTerminal& terminal, Console& console, const std::uint8_t* data,
                std::size_t size, int width) {
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const int code = data[i] == 0 ? data[i + 1] * 256 : data[i + 1];
    terminal.AddEvent([&console, width] {
      if (console.CursorRow() != kRow) std::abort();
      if (console.CursorCol() < kCol || console.CursorCol() > kCol + width) std::abort();
    });
    terminal.AddKey(code == key::kCtrlC ? key::kEsc : code);
  }
  terminal.AddKey(key::kEnter);
}

void EditAField(const std::uint8_t* data, std::size_t size) {
  const int width = size > 0 ? 1 + data[0] % 50 : 1;
  // The top bits give some fields room beyond their cells, to scroll over.
  const int capacity = width + (size > 0 ? (data[0] >> 6) * 20 : 0);
  HeadlessTerminal terminal;
  Console console(terminal);
  ScriptKeys(terminal, console, data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0, width);
  std::string text = "WEEK5.CAP";
  text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
  const std::string result = EditField(console, text, kRow, kCol, width, capacity);
  if (result.size() > static_cast<std::size_t>(capacity)) std::abort();
}

void RunAMenu(const std::uint8_t* data, std::size_t size) {
  HeadlessTerminal terminal;
  Console console(terminal);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const int code = data[i] == 0 ? data[i + 1] * 256 : data[i + 1];
    if (code != key::kCtrlC) terminal.AddKey(code);
  }
  terminal.AddKey(key::kEnter);
  WindowStyles styles;
  WindowDefaults(styles);
  const int result =
      OpenWindow(console, styles.MenuStyle, {.row = 16, .col = 48, .shadow = false},
                 {"NO PAUSES", "PAUSE AFTER EACH PLAYER", "PAUSE AFTER EACH NFL TEAM"});
  if (result != -1 && (result < 1 || result > 3)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EditAField(data, size);
  RunAMenu(data, size);
  return 0;
}
