// The error trap's window.
#include "program/error_trap.hpp"

#include <string>

#include "league/tables.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/text.hpp"

namespace tabulon {
namespace {

constexpr int kLineWidth = 40;

std::string Centred(std::string text) { return CenterText(text, kLineWidth); }

// The maker's three lines: 13 blanks, then the text, blank-filled to 32 characters.
std::string MakerLine(const std::string& text) {
  std::string line = std::string(13, ' ') + text;
  line.resize(32, ' ');
  return line;
}

}  // namespace

LineList ErrorTrapLines(int number) {
  LineList lines(9);
  lines[0] = Centred("ERROR " + std::to_string(number));
  const std::string& friendly = ErrorText(number);
  if (friendly.empty()) {
    lines[1] = Centred("Please report this error and the");
    lines[2] = Centred("circumstances under which it occurred to:");
    lines[3] = MakerLine("Tabulon developers");
    lines[4] = MakerLine("through the project");
    lines[5] = MakerLine("issue tracker");
    lines[7] = Centred("A corrected copy will be rushed to you");
    lines[8] = Centred("free of charge");
  } else {
    lines[1] = Centred(friendly);
    lines[5] = Centred("See the error message section at the");
    lines[6] = Centred("end of BNB.DOC for possible causes");
    lines[7] = Centred("and cures for this error");
  }
  return lines;
}

void ShowErrorTrap(ProgramContext& context, int number) {
  Console& console = context.console;
  console.ClearWorkPage();
  LineList lines = ErrorTrapLines(number);
  WindowSpec& style = context.styles.ErrorStyle;
  style.Row = 8;
  style.Col = 20;
  style.Shadow = 1;
  Windows(console, style, lines, "", "");
  WaitKey(console);
  console.SetPages(0, 0);
  console.ClearWorkPage();
}

}  // namespace tabulon
