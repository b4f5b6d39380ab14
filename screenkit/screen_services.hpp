// The shaded backdrop, boxes, key reading and the error tune.
#pragma once

#include "platform/terminal/console.hpp"

namespace tabulon {

// Page 0 shown and written, covered with character 176 in black on light grey; leaves the colour
// pair white on blue.
void ClearScreen(Console& console);

// A double-line box in the current colours with its inside blanked.
void DrawBox(Console& console, int top, int left, int bottom, int right);

// The next key's code, waiting for it.
int WaitKey(Console& console);
// The code of a key already waiting, or 0.
int PollKey(Console& console);

// The tunes, by their numbers: 1 is the error tune; no other number plays anything.
inline constexpr int kErrorTune = 1;
void PlayTune(Console& console, int n);

}  // namespace tabulon
