// The handlers of the signals a terminal program must answer: the ones that end it in order
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT), the window-size change, and the crashes after which the
// terminal must still be given back (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL).
//
// SIGQUIT would dump core; it ends in order instead, so that an update it interrupts is put back
// at once like one that SIGTERM interrupts. SIGXFSZ is ignored, so a file size limit makes a
// write fail (reported as a full disk) instead of killing the program in the middle of it.
//
// The handlers only set flags and wake the key wait through a pipe; the key wait turns an ending
// signal into the program's orderly end. A crash handler cannot unwind, so it writes the bytes
// that give the terminal back itself (once, however often it is entered), restores the saved
// terminal modes, and hands the signal to the handler that was there before it (a sanitizer
// that reports the crash), or dies of it.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

class SignalHandlers {
 public:
  // Saves the terminal modes of `terminal_fd` as they are now (before the terminal library
  // changes them) and installs the handlers. Only one may exist at a time.
  explicit SignalHandlers(int terminal_fd);
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // The bytes a crash handler writes to `output_fd` to give the terminal back (leave the
  // alternate screen, show the cursor, reset attributes...). Set once the terminal is set up.
  void SetCrashReset(int output_fd, std::string_view bytes);

  // Catches window-size changes from now on (after the terminal library has put its own
  // handler in place, which this one replaces).
  void WatchWindowSize();

  // Readable whenever a signal arrived since the last DrainWake(); for poll(2).
  int WakeFd() const;
  void DrainWake();

  // The ending signal that arrived (SIGINT, SIGTERM, SIGHUP or SIGQUIT), or 0; taking it clears
  // it.
  int TakeEndSignal();
  // Whether the window size changed since the last call.
  bool TakeResize();
};

// The program and version a crash report names: after giving the terminal back, the handler of
// a crash writes one line on standard error saying what died of which signal.
void NameInCrashReports(std::string_view program);

// While one lives, ending signals wait: a second one no longer ends the program at once, and
// EndIfSignalled() lets the work go on. For putting the league back, which must finish once
// begun; the signal that arrived ends the program at the next key wait or check after it.
class EndSignalsHeld {
 public:
  EndSignalsHeld();
  ~EndSignalsHeld();
  EndSignalsHeld(const EndSignalsHeld&) = delete;
  EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;
};

// Why a program ended with exit status `status`, when it is one that an ending signal gives
// (128 + the signal): "Ctrl+C" for SIGINT, else the signal's name ("SIGTERM"). "" for any other.
std::string EndingSignalText(int status);

// Ends the program in order (ProgramEnd with status 128 + the signal) when an ending signal has
// arrived and not been taken yet; returns otherwise. For the places a signal interrupts besides
// the key wait: a read that waits (a FIFO, a device) returns EINTR, and this decides whether to
// try again.
void EndIfSignalled();

}  // namespace tabulon
