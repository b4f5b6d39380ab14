// What a terminal does for the program: show the displayed page of the text screen, deliver
// keys as PC key codes, and sound the speaker.
//
// The real backend (the terminal, written from its terminfo description) and the headless one
// for tests sit behind this one interface.
#pragma once

#include <vector>

#include "platform/terminal/text_screen.hpp"
#include "platform/terminal/tune.hpp"

namespace tabulon {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Brings the screen's displayed page and cursor to the terminal in one update.
  virtual void Show(const TextScreen& screen) = 0;

  // The key code of a key already waiting, or 0 at once when none is.
  virtual int PollKey() = 0;
  // Sleeps until a key arrives and returns its key code.
  virtual int WaitKey() = 0;
  // Looks, without waiting, for a request to stop. An ending signal ends the program in order
  // (ProgramEnd) as it does at a key wait; Ctrl+C typed ahead is returned (key::kCtrlC); any
  // other key typed meanwhile is kept for the next key read. Returns 0 when nothing asks to
  // stop. Long work calls it between two steps, so it stops where it may, never inside a write.
  virtual int TakeInterrupt() = 0;

  // Whether the terminal draws the Unicode forms of the PC's glyphs (a UTF-8 character set).
  // Without them, the shade, box and block characters have plain stand-ins, which a picture
  // drawn in half blocks does not survive.
  virtual bool ShowsUnicode() const = 0;

  // The speaker: a beep; a tone (the menu click); a tune.
  virtual void Beep() = 0;
  virtual void Tone(double frequency_hz, double length_ms) = 0;
  virtual void Play(const std::vector<Note>& notes) = 0;
};

}  // namespace tabulon
