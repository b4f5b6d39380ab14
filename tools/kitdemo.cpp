// kitdemo: shows every piece of the text-screen kit in a real terminal (the five edge types,
// a notice, a message box, a menu, the edit field and the yes/no question) and writes what the
// user chose on the base screen, so a person or a script can read it back. Not part of tabulon.
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/text.hpp"
#include "platform/terminal/console.hpp"
#include "platform/terminal/terminal_factory.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/verify.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {
namespace {

// Writes `text` centred on `row` of the work page in white on blue.
void Centred(Console& console, int row, std::string text) {
  console.SetColor(PcColor::kWhite, PcColor::kBlue);
  console.Locate(row, 1);
  console.Print(CenterText(text, 80));
}

// Writes a result line at column 3 of `row` in white on blue.
void Result(Console& console, int row, const std::string& text) {
  console.SetColor(PcColor::kWhite, PcColor::kBlue);
  console.Locate(row, 3);
  console.Print(text);
}

// The five edge types side by side, each on its own page, then a message box over them.
void ShowEdges(Console& console, WindowStyles& styles) {
  for (int edge = 0; edge <= 4; ++edge) {
    WindowSpec spec = styles.NoticeStyle;
    spec.Edge = static_cast<std::int16_t>(edge);
    spec.Row = 4;
    spec.Col = static_cast<std::int16_t>(3 + edge * 15);
    spec.Shadow = 1;
    LineList lines{"Edge type", "    " + std::to_string(edge)};
    Windows(console, spec, lines, "", "");
  }
  WindowSpec& message = styles.MessageStyle;
  message.Row = 11;
  message.Col = 22;
  message.Shadow = 1;
  LineList lines{"Five notices, one for each edge type.", "This box waits for any key."};
  Windows(console, message, lines, " Message ", " Press Any Key ");
  for (int open = 6; open > 0; --open) CloseWindow(console);
}

int ShowMenu(Console& console, WindowStyles& styles) {
  const int choice =
      OpenWindow(console, styles.MenuStyle, {.row = 8, .col = 30, .shadow = true},
                 {"FIRST ITEM", "SECOND ITEM", "THIRD ITEM"}, " Pick One ", " Up Down Enter ");
  CloseWindow(console);
  return choice;
}

void RunDemo(Console& console) {
  WindowStyles styles;
  WindowDefaults(styles);
  ClearScreen(console);
  Centred(console, 2, "Tabulon screen kit demo");
  ShowEdges(console, styles);

  const int choice = ShowMenu(console, styles);
  Result(console, 19, "Menu result: " + std::to_string(choice));

  Result(console, 20, "Name:");
  std::string name = "Benchboss";
  const std::string edited = EditField(console, name, 20, 9, 20);
  Result(console, 21, "Field result: [" + edited + "]");

  Answer answer = Answer::kNotAsked;
  std::string line1 = "Is this demo";
  std::string line2 = "working?";
  Verify(console, styles, 8, 28, line1, line2, answer);
  // Shown as the program has always numbered it: 1 YES, 2 NO.
  Result(console, 22, "Verify result: " + std::to_string(static_cast<int>(answer)));

  WindowSpec last = styles.ErrorStyle;
  last.Kind = WindowKind::kWaitForKey;
  last.Row = 12;
  last.Col = 27;
  LineList lines{"End of the demo."};
  Windows(console, last, lines, "", " Press Any Key ");
}

}  // namespace
}  // namespace tabulon

int main() {
  using namespace tabulon;
  try {
    std::unique_ptr<Terminal> terminal = OpenTerminal();
    {
      Console console(*terminal);
      RunDemo(console);
    }
    terminal.reset();  // the terminal is given back before anything is printed
  } catch (const WindowStop& stop) {
    std::cerr << stop.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kitdemo: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
