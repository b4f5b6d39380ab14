// The error trap's window.
#include "program/error_trap.hpp"

#include <string>

#include "league/tables.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/text.hpp"

namespace tabulon {
namespace {

constexpr int kLineWidth = 40;

// A line of the window: centred in its 40 columns.
std::string CenteredLine(std::string text) { return Centered(std::move(text), kLineWidth); }

// The maker's three lines: 13 blanks, then the text, blank-filled to 32 characters.
std::string MakerLine(const std::string& text) {
  std::string line = std::string(13, ' ') + text;
  line.resize(32, ' ');
  return line;
}

}  // namespace

LineList ErrorTrapLines(int number) {
  LineList lines(9);
  lines[0] = CenteredLine("ERROR " + std::to_string(number));
  const std::string& friendly = ErrorText(number);
  if (friendly.empty()) {
    lines[1] = CenteredLine("Please report this error and the");
    lines[2] = CenteredLine("circumstances under which it occurred to:");
    lines[3] = MakerLine("Tabulon developers");
    lines[4] = MakerLine("through the project");
    lines[5] = MakerLine("issue tracker");
    lines[7] = CenteredLine("A corrected copy will be rushed to you");
    lines[8] = CenteredLine("free of charge");
  } else {
    lines[1] = CenteredLine(friendly);
    lines[5] = CenteredLine("See the error message section at the");
    lines[6] = CenteredLine("end of BNB.DOC for possible causes");
    lines[7] = CenteredLine("and cures for this error");
  }
  return lines;
}

void ShowErrorTrap(ProgramContext& context, int number) {
  Console& console = context.console;
  console.ClearWorkPage();
  OpenWindow(console, context.styles.ErrorStyle, {.row = 8, .col = 20, .shadow = true},
             ErrorTrapLines(number));
  WaitKey(console);
  console.SetPages(0, 0);
  console.ClearWorkPage();
}

}  // namespace tabulon
