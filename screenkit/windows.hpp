// The window engine: framed boxes stacked on screen pages, with the four presets the whole
// program uses.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/console.hpp"

namespace tabulon {

// What a window does once drawn. The field stays 16 bits wide and may hold any other value,
// which behaves as kDisplay: a description is data, and the engine takes whatever it holds.
enum class WindowKind : std::int16_t {
  kDisplay = 0,     // returns at once; the window stays on screen
  kWaitForKey = 1,  // waits for any key
  kMenu = 2,        // runs the menu loop
};

// A window's description: 16 signed 16-bit fields in this order. The engine reads Kind to
// FooterBg and writes Shadow and Result.
struct WindowSpec {
  WindowKind Kind = WindowKind::kDisplay;
  std::int16_t Edge = 0;  // edge line type 0-4
  std::int16_t Row = 0;   // row of the top edge
  std::int16_t Col = 0;   // column of the left edge
  std::int16_t EdgeFg = 0;
  std::int16_t EdgeBg = 0;
  std::int16_t TextFg = 0;
  std::int16_t TextBg = 0;
  std::int16_t HighFg = 0;  // menu bar
  std::int16_t HighBg = 0;
  std::int16_t Shadow = 0;  // non-zero draws a shadow; set back to 0 by every call
  std::int16_t TitleFg = 0;
  std::int16_t TitleBg = 0;
  std::int16_t FooterFg = 0;
  std::int16_t FooterBg = 0;
  std::int16_t Result = 0;  // 0 for a display, the key for a wait, the chosen line or -1 for a menu
};

// A window described wrongly: the one-line message "Error: Windows - ..." is printed on the
// normal screen after the terminal has been given back, and the program ends with status 1.
class WindowStop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The four presets, kept for the whole run in the program context.
struct WindowStyles {
  WindowSpec ErrorStyle;
  WindowSpec MessageStyle;
  WindowSpec MenuStyle;
  WindowSpec NoticeStyle;
};

// A window's text lines, line 1 first. Menus pad the caller's lines in place.
using LineList = std::vector<std::string>;

// Sets the presets' kinds, edges and colours; leaves Row, Col, Shadow and Result alone.
void WindowDefaults(WindowStyles& styles);

// Draws a window on the next screen page and shows it; waits for a key or runs the menu loop as
// its kind says, and leaves the outcome in the description's Result (OpenWindow returns it). A
// wrong description throws WindowStop with the "Error: Windows - ..." message.
void Windows(Console& console, WindowSpec& spec, LineList& lines, const std::string& title,
             const std::string& footer);

// Where a window opens: its top-left corner, and whether it casts a shadow.
struct Placement {
  int row = 1;
  int col = 1;
  bool shadow = false;
};

// Places `spec` and opens a window of it with these lines; the lines are the window's own.
// Returns what the window gave (see Windows, which also leaves it in the preset's Result): 0 for
// a display, the key for a window that waits for one, the line chosen or -1 for a menu.
int OpenWindow(Console& console, WindowSpec& spec, Placement at, LineList lines,
               const std::string& title = "", const std::string& footer = "");

// The program's message windows: lines of 40 cells, and the top edge on row 10.
inline constexpr int kMessageLineWidth = 40;
inline constexpr int kMessageRow = 10;

// A line of a message window: `text` centred in its 40 cells.
std::string MessageLine(std::string text);

// A file's name (the file system's bytes) on one line of a message window, centred, in the
// characters code page 437 has (ShownInCp437): the end of a name too long for it, which holds
// the file's own name, after "...".
std::string FileNameLine(const std::string& file_name);

// Opens a window of `spec` with its top edge on `row`, centred across the screen, with a shadow
// and without titles: for messages whose lines the program makes up as it goes.
void OpenCenteredWindow(Console& console, WindowSpec& spec, int row, LineList lines);

// Removes the topmost window by showing the page below.
void CloseWindow(Console& console);

// The screen's column count and the page on display.
void VideoState(const Console& console, int& columns, int& page);

}  // namespace tabulon
