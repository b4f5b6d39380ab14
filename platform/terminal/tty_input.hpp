// The terminal's input: the bytes read from a descriptor turned into PC key codes, a key's
// sequence waited for up to the Esc delay, and the wait for the next key.
//
// It reads the descriptor it is given and waits with poll(2) alone, so a pipe does as well as
// a terminal; what the terminal's bytes mean comes from the key sequences it is given.
#pragma once

#include <string>

#include "platform/terminal/key_decoding.hpp"

namespace tabulon {

// How long the rest of a key's sequence may take after its Esc: long enough for a sequence sent
// in one piece over a slow link, short enough that Esc itself feels immediate.
inline constexpr int kDefaultEscDelayMs = 25;

// The Esc delay an ESCDELAY setting (milliseconds, as curses programs read it) asks for: the
// default when there is none or it is not a whole number of milliseconds.
int EscDelayMs(const char* setting);

// Whether `fd` is a Linux console that tells its keyboard's shift state, and that state
// (0 when it cannot be read).
bool TellsConsoleShiftState(int fd);
int ConsoleShiftState(int fd);

struct InputSettings {
  int esc_delay_ms = kDefaultEscDelayMs;
  // Where a key sequence's Ctrl comes from on the Linux console, which sends plain arrows for
  // Ctrl+arrows; null elsewhere. Given the descriptor read.
  int (*shift_state)(int fd) = nullptr;
};

// What a wait for input ended with.
enum class InputWait {
  kInterrupted,  // a signal cut it short before anything was seen
  kWoken,        // bytes to read, or the wake descriptor is readable
  kHungUp,       // the other side has gone: no byte will ever come
};

class TtyInput {
 public:
  TtyInput(int fd, KeySequences sequences, InputSettings settings);

  // The next key: its PC code, 0 for a key to drop, -1 when none is waiting. Once a key's first
  // bytes have come, waits for the rest of it up to the Esc delay.
  int ReadKey();
  // Drops the keys typed and not taken yet, those the terminal holds as well.
  void DropTyped();
  // Sleeps until there is input to read or `wake_fd` (-1: none) is readable. Throws
  // TrappedFailure when the descriptor cannot be waited on.
  InputWait Wait(int wake_fd) const;

 private:
  bool ReadWaiting(int timeout_ms);
  bool AwaitRestOfKey();

  int fd_;
  KeySequences sequences_;
  InputSettings settings_;
  std::string pending_;  // bytes read and not yet taken as keys
};

}  // namespace tabulon
