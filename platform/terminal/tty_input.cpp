// The terminal's input: bytes to PC key codes with the Esc delay, and the wait for a key.
#include "platform/terminal/tty_input.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/errors.hpp"

namespace tabulon {
namespace {

// The Linux console's TIOCLINUX subcode that reads the keyboard's shift state.
constexpr char kLinuxShiftState = 6;

}  // namespace

int EscDelayMs(const char* setting) {
  if (setting == nullptr) return kDefaultEscDelayMs;
  int value = 0;
  const std::string_view digits(setting);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value >= 0
             ? value
             : kDefaultEscDelayMs;
}

bool TellsConsoleShiftState(int fd) {
  char request = kLinuxShiftState;
  return ioctl(fd, TIOCLINUX, &request) == 0;
}

int ConsoleShiftState(int fd) {
  char request = kLinuxShiftState;
  return ioctl(fd, TIOCLINUX, &request) == 0 ? static_cast<unsigned char>(request) : 0;
}

TtyInput::TtyInput(int fd, KeySequences sequences, InputSettings settings)
    : fd_(fd), sequences_(std::move(sequences)), settings_(settings) {}

int TtyInput::ReadKey() {
  if (pending_.empty() && !ReadWaiting(0)) return -1;
  std::optional<DecodedKey> decoded = DecodeKey(sequences_, pending_, true);
  while (!decoded) {
    const bool more = AwaitRestOfKey();
    decoded = DecodeKey(sequences_, pending_, more);
  }
  pending_.erase(0, decoded->length);
  if (!decoded->from_sequence || settings_.shift_state == nullptr) return decoded->key;
  return WithConsoleShift(decoded->key, settings_.shift_state(fd_));
}

void TtyInput::DropTyped() {
  tcflush(fd_, TCIFLUSH);
  pending_.clear();
}

// Reads what has come, waiting up to `timeout_ms` for it; whether anything came.
bool TtyInput::ReadWaiting(int timeout_ms) {
  pollfd input{fd_, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0 || (input.revents & POLLIN) == 0) return false;
  char bytes[256];
  const ssize_t got = read(fd_, bytes, sizeof bytes);
  if (got <= 0) return false;
  pending_.append(bytes, static_cast<std::size_t>(got));
  return true;
}

// The rest of a key whose first bytes have come: whether more came within the Esc delay.
bool TtyInput::AwaitRestOfKey() {
  using Clock = std::chrono::steady_clock;
  const auto delay = std::chrono::milliseconds(settings_.esc_delay_ms);
  const Clock::time_point deadline = Clock::now() + delay;
  // A signal cuts a wait short; the rest of the delay is waited for then.
  for (auto left = delay; left.count() >= 0;
       left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now())) {
    if (ReadWaiting(static_cast<int>(left.count()))) return true;
    if (left.count() == 0) break;
  }
  return false;
}

InputWait TtyInput::Wait(int wake_fd) const {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  if (poll(fds, 2, -1) < 0) {
    if (errno == EINTR) return InputWait::kInterrupted;
    throw TrappedFailure(kDeviceIoError, "cannot wait for a key");
  }
  // A terminal that has gone away never sends another key, though poll finds it readable.
  int waiting = 0;
  const bool at_end =
      (fds[0].revents & POLLIN) != 0 && ioctl(fd_, FIONREAD, &waiting) == 0 && waiting == 0;
  const bool hung_up = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || at_end;
  return hung_up ? InputWait::kHungUp : InputWait::kWoken;
}

}  // namespace tabulon
