// The yes/no question of every screen that asks one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/console.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// The answer to a yes/no question, numbered as the program has always kept it. A question not
// asked yet starts on YES.
enum class Answer : std::int16_t { kNotAsked = 0, kYes = 1, kNo = 2 };

// Asks a yes/no question with its box at (row, col). `answer` comes in as the choice selected
// first (not asked yet counts as YES) and goes out as the one confirmed, which is also returned:
// the questions of a run share one answer, each starting from what the last one left. line1 and
// line2 are trimmed in place.
Answer Verify(Console& console, WindowStyles& styles, int row, int col, std::string& line1,
              std::string& line2, Answer& answer);

}  // namespace tabulon
