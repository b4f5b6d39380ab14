// The PC speaker of the Linux console: a virtual terminal sounds tones through its own tone
// control, so a program on a VT can play real notes.
#pragma once

#include <optional>
#include <vector>

#include "platform/terminal/tune.hpp"

namespace tabulon {

class ConsoleSpeaker {
 public:
  // The speaker of the virtual terminal on `fd`, or none when `fd` is not a Linux VT or this
  // process may not use its tone control.
  static std::optional<ConsoleSpeaker> Open(int fd);

  // Starts a tone and returns at once; the console stops it after `length_ms`.
  void Tone(double frequency_hz, double length_ms) const;
  // Plays the notes in order and returns when the last has ended.
  void Play(const std::vector<Note>& notes) const;
  // The PC's beep: 800 Hz for a quarter of a second.
  void Beep() const { Tone(800, 250); }

 private:
  explicit ConsoleSpeaker(int fd) : fd_(fd) {}
  // The period of a frequency in ticks of the PC's 1.19318 MHz timer; 0 (silence) out of range.
  static int TimerPeriod(double frequency_hz);

  int fd_;
};

}  // namespace tabulon
