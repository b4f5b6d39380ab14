// The console the program draws on and reads keys from: the in-memory text screen plus the
// terminal that shows it.
//
// Output goes to the screen model; the terminal is brought up to date before every key wait and,
// during long work, at most about 60 times a second, so no half-drawn window is ever seen.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/terminal/terminal.hpp"
#include "platform/terminal/text_screen.hpp"

namespace tabulon {

class Console {
 public:
  // The first screen reaches the terminal at the first key wait, or once the interval has
  // passed, whole: not a blank one first.
  explicit Console(Terminal& terminal);

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }
  Terminal& Term() { return terminal_; }

  // Screen operations, each brought to the terminal in time (see above).
  void SetPages(int displayed, int work);
  void CopyPage(int from, int to);
  void ClearWorkPage();
  void SetColor(int fg, int bg) { screen_.SetColor(fg, bg); }
  void SetColor(PcColor fg, PcColor bg) { screen_.SetColor(fg, bg); }
  void Locate(int row, int col);
  void SetCursorVisible(bool visible);
  void SetCursorShape(CursorShape shape);
  void Print(std::string_view text);
  void NewLine();
  Cell ReadCell(int row, int col) const { return screen_.ReadCell(row, col); }
  int DisplayedPage() const { return screen_.DisplayedPage(); }
  int WorkPage() const { return screen_.WorkPage(); }
  int Columns() const { return screen_.Columns(); }
  int CursorRow() const { return screen_.CursorState().row; }
  int CursorCol() const { return screen_.CursorState().col; }
  bool ShowsUnicode() const { return terminal_.ShowsUnicode(); }

  // Keys; both show the screen first. Ctrl+C (key 3) is never returned: it ends the program in
  // order, as Ctrl+Break did on the PC, by throwing ProgramEnd{130} (the status of a program
  // ended by SIGINT). The terminal delivers it as a key because raw mode must stay on for
  // Ctrl+Q and Ctrl+S, so the same rule holds for every terminal, the headless one included.
  int PollKey();
  int WaitKey();
  // Ends the program in order when the user or the system has asked it to stop since the last
  // look (Ctrl+C typed ahead, an ending signal); returns otherwise. Keeps other keys typed ahead.
  void CheckInterrupt();

  // Speaker.
  void Beep();
  void Tone(double frequency_hz, double length_ms);
  void PlayTune(std::string_view mml);

  // Shows whatever has changed now.
  void Flush();
  // Whether the interval has passed since the terminal was last brought up to date: work that
  // puts off drawing (rows that would scroll away unseen) draws what it owes then.
  bool ShowIsDue() const;
  // Shows the screen if the interval has passed: for changes made straight on Screen(), which
  // every operation above does after its own change.
  void ShowIfDue();

 private:
  TextScreen screen_;
  Terminal& terminal_;
  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  std::chrono::steady_clock::time_point last_show_{};
  std::int64_t last_show_coarse_ns_ = 0;  // the coarse clock then (see ShowIsDue)
};

}  // namespace tabulon
