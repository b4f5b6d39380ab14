// Signal handling for the terminal: orderly-end flags, window-size changes, crash resets.
#include "platform/core/signals.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <stdexcept>
#include <string_view>

#include "platform/core/errors.hpp"

namespace tabulon {
namespace {

constexpr std::array kEndSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kMaxReset = 512;
constexpr std::size_t kMaxName = 64;

// What the handlers reach. Set before the handlers are installed and cleared after they are
// removed, so a handler never sees them half written.
volatile std::sig_atomic_t g_end_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_end_signals_held = 0;  // how many EndSignalsHeld live
volatile std::sig_atomic_t g_crash_handled = 0;
bool g_armed = false;
int g_wake_read = -1;
int g_wake_write = -1;
int g_terminal_fd = -1;
termios g_saved_modes{};
bool g_have_saved_modes = false;
int g_reset_fd = -1;
std::array<char, kMaxReset> g_reset{};
std::size_t g_reset_length = 0;
std::array<struct sigaction, kEndSignals.size()> g_previous_end{};
std::array<struct sigaction, kCrashSignals.size()> g_previous_crash{};
struct sigaction g_previous_winch {};
struct sigaction g_previous_xfsz {};
bool g_watching_winch = false;
std::array<char, kMaxName> g_crash_name{};
std::size_t g_crash_name_length = 0;

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_wake_write, &byte, 1);
}

// Only async-signal-safe calls: write(2), tcsetattr(3), signal(2), raise(3).
void GiveTerminalBack() {
  if (g_reset_fd >= 0 && g_reset_length > 0) {
    [[maybe_unused]] const ssize_t written = write(g_reset_fd, g_reset.data(), g_reset_length);
  }
  if (g_have_saved_modes) tcsetattr(g_terminal_fd, TCSAFLUSH, &g_saved_modes);
}

void DieOf(int signal_number) {
  GiveTerminalBack();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

const char* CrashSignalName(int signal_number) {
  switch (signal_number) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
  }
  return "a signal";
}

// One line on standard error, once the terminal is back: which program died of what, and that
// the league is safe. Put together in a buffer of its own, with write(2) alone.
void ReportCrash(int signal_number) {
  std::array<char, 256> line{};
  std::size_t length = 0;
  const auto put = [&](std::string_view text) {
    for (const char c : text) {
      if (length < line.size()) line[length++] = c;
    }
  };
  put(std::string_view(g_crash_name.data(), g_crash_name_length));
  put(": ended by signal ");
  std::array<char, 8> digits{};
  std::size_t count = 0;
  for (int n = signal_number; n > 0 && count < digits.size(); n /= 10) {
    digits[count++] = static_cast<char>('0' + n % 10);
  }
  while (count > 0) put(std::string_view(&digits[--count], 1));
  put(" (");
  put(CrashSignalName(signal_number));
  put("); an update it left unfinished is put back at the next start\n");
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), length);
}

void OnEndSignal(int signal_number) {
  // A second ending signal while the first is still on its way means the program is not
  // reaching a key wait: give the terminal back and end now. Unless the league is being put
  // back: that is never left half done, and the first signal ends the program right after.
  if (g_end_signal != 0 && g_end_signals_held == 0) DieOf(signal_number);
  if (g_end_signal == 0) g_end_signal = signal_number;
  Wake();
}

// The action that was there before ours for a crash signal.
const struct sigaction& PreviousCrashAction(int signal_number) {
  std::size_t i = 0;
  while (i + 1 < kCrashSignals.size() && kCrashSignals[i] != signal_number) ++i;
  return g_previous_crash[i];
}

void OnCrash(int signal_number, siginfo_t* info, void* context) {
  // Once only: a crash in the handler before ours, or another thread's, finds it done.
  if (g_crash_handled == 0) {
    g_crash_handled = 1;
    GiveTerminalBack();
    ReportCrash(signal_number);
  }
  // The signal is the previous handler's from now on: a sanitizer reports the crash as if we
  // had never been there, and the default action dies of it (with its core dump).
  const struct sigaction& previous = PreviousCrashAction(signal_number);
  sigaction(signal_number, &previous, nullptr);
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal_number, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
    return;
  }
  // Died of where it came from: a fault is raised again by the instruction when the handler
  // returns, a raised signal (abort) is raised again here; either way the default action.
  signal(signal_number, SIG_DFL);
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void OnWindowChange(int) {
  g_resized = 1;
  Wake();
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: poll(2) in the key wait must return when a signal arrives.
  action.sa_flags = 0;
  sigaction(signal_number, &action, previous);
}

// A crash handler is given what the fault was, to hand it on whole to the one before it.
void InstallCrashHandler(int signal_number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  sigaction(signal_number, &action, previous);
}

}  // namespace

SignalHandlers::SignalHandlers(int terminal_fd) {
  if (g_armed) throw std::logic_error("terminal signals are already being handled");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  g_terminal_fd = terminal_fd;
  g_have_saved_modes = tcgetattr(terminal_fd, &g_saved_modes) == 0;
  g_end_signal = 0;
  g_resized = 0;
  g_armed = true;
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    Install(kEndSignals[i], OnEndSignal, &g_previous_end[i]);
  }
  g_crash_handled = 0;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    InstallCrashHandler(kCrashSignals[i], &g_previous_crash[i]);
  }
  // A file grown past its size limit (ulimit -f) would kill the program in the middle of a
  // write, the terminal left raw; ignored, the write fails with EFBIG and is reported like a
  // full disk, and the update it belongs to is put back.
  Install(SIGXFSZ, SIG_IGN, &g_previous_xfsz);
}

SignalHandlers::~SignalHandlers() {
  if (g_watching_winch) sigaction(SIGWINCH, &g_previous_winch, nullptr);
  sigaction(SIGXFSZ, &g_previous_xfsz, nullptr);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    sigaction(kCrashSignals[i], &g_previous_crash[i], nullptr);
  }
  for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
    sigaction(kEndSignals[i], &g_previous_end[i], nullptr);
  }
  g_watching_winch = false;
  g_reset_fd = -1;
  g_reset_length = 0;
  g_have_saved_modes = false;
  close(g_wake_read);
  close(g_wake_write);
  g_wake_read = g_wake_write = -1;
  g_armed = false;
}

void SignalHandlers::SetCrashReset(int output_fd, std::string_view bytes) {
  g_reset_length = 0;  // never half a sequence, should a crash come now
  const std::size_t length = std::min(bytes.size(), kMaxReset);
  std::copy_n(bytes.begin(), length, g_reset.begin());
  g_reset_fd = output_fd;
  g_reset_length = length;
}

void SignalHandlers::WatchWindowSize() {
  if (g_watching_winch) return;
  Install(SIGWINCH, OnWindowChange, &g_previous_winch);
  g_watching_winch = true;
}

int SignalHandlers::WakeFd() const { return g_wake_read; }

void SignalHandlers::DrainWake() {
  char buffer[64];
  while (read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

int SignalHandlers::TakeEndSignal() {
  const int signal_number = g_end_signal;
  g_end_signal = 0;
  return signal_number;
}

void NameInCrashReports(std::string_view program) {
  g_crash_name_length = 0;
  const std::size_t length = std::min(program.size(), kMaxName);
  std::copy_n(program.begin(), length, g_crash_name.begin());
  g_crash_name_length = length;
}

EndSignalsHeld::EndSignalsHeld() { g_end_signals_held = g_end_signals_held + 1; }
EndSignalsHeld::~EndSignalsHeld() { g_end_signals_held = g_end_signals_held - 1; }

std::string EndingSignalText(int status) {
  switch (status - 128) {
    case SIGINT: return "Ctrl+C";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP (the terminal was closed)";
    case SIGQUIT: return "SIGQUIT";
  }
  return "";
}

void EndIfSignalled() {
  if (!g_armed || g_end_signals_held != 0) return;
  const int signal_number = g_end_signal;
  if (signal_number == 0) return;
  g_end_signal = 0;
  throw ProgramEnd{128 + signal_number};
}

bool SignalHandlers::TakeResize() {
  const bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

}  // namespace tabulon
