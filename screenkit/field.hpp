// The one-line input field.
#pragma once

#include <functional>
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

// The field of `width` cells, with `first_key_taken` called once its first key has come and
// before that key is acted on: for a note shown with the field that the next key takes away.
std::string EditField(Console& console, std::string& text, int row, int col, int width,
                      const std::function<void()>& first_key_taken);

}  // namespace tabulon
