// Fuzz target: any window description and lines. The engine either draws the window inside the
// screen or stops with its "Error: Windows - " message; it never writes outside a page, and a
// window closed again leaves the page below as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/terminal/console.hpp"
#include "screenkit/windows.hpp"
#include "tests/support/headless_terminal.hpp"

namespace {

using namespace tabulon;
using tabulon::testing::HeadlessTerminal;

std::int16_t Field(const std::uint8_t* data, std::size_t size, std::size_t at) {
  if (at + 1 >= size) return 0;
  return static_cast<std::int16_t>(data[at] | (data[at + 1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSpecBytes = 32;
  WindowSpec spec;
  // Every kind, the ones that behave as a display included.
  spec.Kind = static_cast<WindowKind>(Field(data, size, 0));
  std::int16_t* fields[] = {&spec.Edge,     &spec.Row,      &spec.Col,     &spec.EdgeFg,
                            &spec.EdgeBg,   &spec.TextFg,   &spec.TextBg,  &spec.HighFg,
                            &spec.HighBg,   &spec.Shadow,   &spec.TitleFg, &spec.TitleBg,
                            &spec.FooterFg, &spec.FooterBg, &spec.Result};
  for (std::size_t i = 0; i < 15; ++i) *fields[i] = Field(data, size, 2 * (i + 1));
  // Colours beyond the PC's 16 are not the engine's to check: the presets are its callers'.
  for (std::int16_t* colour :
       {&spec.EdgeFg, &spec.EdgeBg, &spec.TextFg, &spec.TextBg, &spec.HighFg, &spec.HighBg,
        &spec.TitleFg, &spec.TitleBg, &spec.FooterFg, &spec.FooterBg}) {
    *colour = static_cast<std::int16_t>(*colour & 7);
  }
  // The rest: lines split at NUL bytes, then a title and a footer at the last two.
  LineList lines;
  std::string current;
  for (std::size_t i = kSpecBytes; i < size; ++i) {
    if (data[i] == 0) {
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  lines.push_back(current);
  const std::string footer = lines.size() > 2 ? lines.back() : "";
  if (lines.size() > 2) lines.pop_back();
  const std::string title = lines.size() > 2 ? lines.back() : "";
  if (lines.size() > 2) lines.pop_back();

  HeadlessTerminal terminal;
  for (int i = 0; i < 8; ++i) terminal.AddKey(13);  // answers a wait or ends a menu
  Console console(terminal);
  const Page below = console.Screen().PageCells(0);
  try {
    Windows(console, spec, lines, title, footer);
  } catch (const WindowStop& stop) {
    if (std::strncmp(stop.what(), "Error: Windows - ", 17) != 0) std::abort();
    return 0;
  }
  CloseWindow(console);
  if (console.Screen().PageCells(console.DisplayedPage()) != below) std::abort();
  return 0;
}
