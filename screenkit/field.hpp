// The one-line input field.
#pragma once

#include <string>

#include "platform/terminal/console.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// The fill character that marks a field's empty cells.
inline constexpr char kFillChar = static_cast<char>(176);

// Lets the user edit `text` in a field of `width` cells at (row, col). Returns the edited text
// with trailing blanks removed (after Esc, the text as passed); `text` is left with every fill
// character turned into a blank.
std::string EditField(Console& console, std::string& text, int row, int col, int width);

// The same field holding up to `capacity` characters in its `width` cells: the text scrolls
// sideways under the cursor, and the cells shown are those around it. Editing works on all
// `capacity` cells as it works on `width` in the field above, but for Right and Ctrl+Right,
// which go no further than one cell past the last character (or the last visible cell).
std::string EditField(Console& console, std::string& text, int row, int col, int width,
                      int capacity);

}  // namespace tabulon
