// The terminal's display: the bytes that bring a terminal from the page it shows to the page to
// show, for a terminal of given abilities. It keeps what it believes of the terminal's pen
// (attributes, colours, the line-drawing set) and cursor (shown or hidden, its shape), so a
// control is sent only where something changes; it knows no file descriptor and writes nothing
// itself: the bytes are appended to the caller's string, and the caller sends them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_look.hpp"
#include "platform/terminal/text_screen.hpp"

namespace tabulon {

// What the display needs of a terminal, as its description gives it: the controls with their
// padding taken out ("" where the terminal lacks one), a few flags, and the choices taken from
// them and from the character set.
struct DisplayAbilities {
  std::string cup;    // the cursor to a row and column
  std::string clear;  // the screen cleared, in the terminal's own colours
  std::string sgr0, bold, rev;
  std::string setaf, setab;    // colours numbered as curses does...
  std::string setf, setb;      // ...or as the PC did, red and blue the other way round
  std::string smacs, rmacs;    // the alternate (line-drawing) character set on and off
  std::string acsc;            // its letters, mapped to the characters the terminal draws them with
  std::string civis, cnorm;    // the cursor hidden, and shown as the terminal's normal one
  std::string smam, rmam;      // wrapping at the right margin on and off
  bool auto_margins = false;   // am: writing the last column wraps to the next line...
  bool margin_glitch = false;  // xenl: ...only when the next character comes
  bool moves_in_color = false;  // msgr: the cursor may move with colours and attributes on
  ColorMode color_mode = ColorMode::kMonochrome;
  bool unicode = false;  // the character set is UTF-8: glyphs are drawn as Unicode
  CursorControl cursor_control = CursorControl::kNone;
  std::string cursor_style;  // Ss, which takes the DECSCUSR style as its parameter
  std::string cursor_reset;  // what gives the user back their own cursor's shape
  friend bool operator==(const DisplayAbilities&, const DisplayAbilities&) = default;
};

// The terminal's window, in character cells.
struct WindowSize {
  int rows = kScreenRows;
  int cols = kScreenColumns;
  bool Fits() const { return rows >= kScreenRows && cols >= kScreenColumns; }
};

class TtyDisplay {
 public:
  explicit TtyDisplay(DisplayAbilities abilities);

  bool ShowsUnicode() const { return abilities_.unicode; }

  // Appends the bytes that take the terminal from `shown` to `page` with `cursor`: the cells
  // that differ, a run at a time, then the cursor. Without `shown` (nothing drawn yet, or the
  // window changed and the terminal may have moved its contents) the screen is cleared and
  // every cell drawn. The window must fit the screen.
  void Draw(std::string& out, const Page* shown, const Page& page, const Cursor& cursor,
            WindowSize window);
  // A window too small for the screen: cleared, with the request to enlarge it.
  void DrawEnlargeRequest(std::string& out, WindowSize window);
  void HideCursor(std::string& out);
  // The terminal as the program found it: plain characters, the user's own cursor, at the
  // window's bottom line.
  void GiveBack(std::string& out, WindowSize window);
  // What a crash handler writes to give back the pen and the cursor: the same whatever the
  // display believes, since a handler cannot ask.
  std::string ResetBytes() const;

 private:
  // How a code page 437 glyph is sent where the terminal has no Unicode.
  struct PlainOutput {
    char line_drawing = 0;  // the terminal's character in its alternate set, or 0
    char ascii = ' ';
  };
  // What the terminal draws characters in, as far as the display knows.
  struct Pen {
    static constexpr int kUnknown = -2;  // sent before it is relied on
    bool bold = false;
    bool reverse = false;
    int fg = kUnknown;
    int bg = kUnknown;
    bool line_drawing = false;  // the alternate character set is on
  };

  void SetUpGlyphs();
  void DrawRow(std::string& out, const Page* shown, const Page& page, int row, WindowSize window);
  void DrawRun(std::string& out, const Cell* cells, int row, int col, int end, WindowSize window);
  void DrawCell(std::string& out, const Cell& cell);
  void MoveTo(std::string& out, int row, int col);
  void UsePen(std::string& out, const CellStyle& style);
  void ResetPen(std::string& out);
  void UseLineDrawing(std::string& out, bool on);
  void AppendColor(std::string& out, bool foreground, int color) const;
  void AppendCursor(std::string& out, const Cursor& cursor);
  void SetCursorVisible(std::string& out, bool visible);

  DisplayAbilities abilities_;
  std::vector<PairDefinition> pairs_;  // by pair number
  std::array<char32_t, 256> wide_glyphs_{};
  std::array<PlainOutput, 256> plain_glyphs_{};

  Pen pen_;
  int cursor_visible_ = -1;  // as last set: -1 unknown, 0 hidden, 1 shown
  std::optional<CursorShape> shape_sent_;
  bool shape_ever_sent_ = false;
};

}  // namespace tabulon
