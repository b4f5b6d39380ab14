// The yes/no question: its box, the YES and NO it moves between, and the answer it leaves.
#include "screenkit/verify.hpp"

#include "platform/core/text.hpp"
#include "platform/terminal/keys.hpp"

namespace tabulon {
namespace {

// The question box's five lines; line1 and line2 are trimmed in place by the centring.
LineList QuestionLines(std::string& line1, std::string& line2) {
  const std::string blank(21, ' ');
  return {CenterText(line1, 21), CenterText(line2, 21), blank, "     YES      NO     ", blank};
}

// Shows the small box around YES or NO and returns the key that ended it.
int ShowAnswer(Console& console, WindowSpec& style, int row, int col, Answer answer) {
  const bool no = answer == Answer::kNo;
  const Placement at{.row = row + 3, .col = no ? col + 13 : col + 4, .shadow = false};
  return OpenWindow(console, style, at, {no ? " NO " : " YES "});
}

}  // namespace

Answer Verify(Console& console, WindowStyles& styles, int row, int col, std::string& line1,
              std::string& line2, Answer& answer) {
  // Anything but NO starts on YES (not asked yet is how a first question comes in).
  if (answer != Answer::kNo) answer = Answer::kYes;
  WindowSpec& question = styles.ErrorStyle;
  WindowSpec& selector = styles.MessageStyle;
  // Both boxes of the question in green: black on green, the answer white on green.
  question.EdgeFg = question.TextFg = ColorNumber(PcColor::kBlack);
  question.EdgeBg = question.TextBg = ColorNumber(PcColor::kGreen);
  selector.EdgeFg = selector.TextFg = ColorNumber(PcColor::kWhite);
  selector.EdgeBg = selector.TextBg = ColorNumber(PcColor::kGreen);

  OpenWindow(console, question, {.row = row, .col = col, .shadow = true},
             QuestionLines(line1, line2));

  for (;;) {
    const int key = ShowAnswer(console, selector, row, col, answer);
    if (key == key::kEnter) break;
    CloseWindow(console);
    if (key == key::kRight || key == key::kLeft) {
      answer = answer == Answer::kYes ? Answer::kNo : Answer::kYes;
    }
  }
  CloseWindow(console);
  CloseWindow(console);
  WindowDefaults(styles);
  return answer;
}

}  // namespace tabulon
