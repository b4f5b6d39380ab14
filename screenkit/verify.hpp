// The yes/no question of every screen that asks one.
#pragma once

#include <string>

#include "platform/console.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// Asks a yes/no question with its box at (row, col). `answer` comes in as the choice selected
// first (0 counts as YES) and goes out as the one confirmed: 1 YES, 2 NO. line1 and line2 are
// trimmed in place.
void Verify(Console& console, WindowStyles& styles, int row, int col, std::string& line1,
            std::string& line2, int& answer);

}  // namespace tabulon
