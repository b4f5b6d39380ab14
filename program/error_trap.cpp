// The error trap's window.
#include "program/error_trap.hpp"

#include <string>
#include <string_view>

#include "league/tables.hpp"
#include "platform/core/text.hpp"
#include "screenkit/screen_services.hpp"

namespace tabulon {
namespace {

// The maker's three lines: 13 blanks, then the text, blank-filled to 32 characters.
std::string MakerLine(const std::string& text) {
  std::string line = std::string(13, ' ') + text;
  line.resize(32, ' ');
  return line;
}

}  // namespace

LineList ErrorTrapLines(int number, const std::string& file, const std::string& why) {
  LineList lines(9);
  lines[0] = MessageLine("ERROR " + std::to_string(number));
  const std::string& friendly = ErrorText(number);
  if (friendly.empty()) {
    lines[1] = MessageLine("Please report this error and the");
    lines[2] = MessageLine("circumstances under which it occurred to:");
    lines[3] = MakerLine("Tabulon developers");
    lines[4] = MakerLine("through the project");
    lines[5] = MakerLine("issue tracker");
    lines[7] = MessageLine("A corrected copy will be rushed to you");
    lines[8] = MessageLine("free of charge");
    if (!file.empty()) lines[6] = FileNameLine(file);
  } else {
    lines[1] = MessageLine(friendly);
    lines[5] = MessageLine("See the error message section at the");
    lines[6] = MessageLine("end of BNB.DOC for possible causes");
    lines[7] = MessageLine("and cures for this error");
    // Between the error's text and the pointer to the manual, an empty line on each side; why
    // the file may not be used, when the text alone does not say, takes the second. A failure
    // with no file (the printer) says what it concerns where a file's name would stand.
    if (!file.empty()) lines[3] = FileNameLine(file);
    if (!why.empty()) lines[file.empty() ? 3 : 4] = MessageLine(why);
  }
  return lines;
}

void ShowErrorTrap(ProgramContext& context, int number, const std::string& file,
                   const std::string& why) {
  Console& console = context.console;
  console.ClearWorkPage();
  OpenWindow(console, context.styles.ErrorStyle, {.row = 8, .col = 20, .shadow = true},
             ErrorTrapLines(number, file, why));
  WaitKey(console);
  console.SetPages(0, 0);
  console.ClearWorkPage();
}

}  // namespace tabulon
