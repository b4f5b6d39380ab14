// The Linux console's tone control as the PC speaker.
#include "platform/terminal/console_speaker.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace tabulon {
namespace {

constexpr double kTimerHz = 1193180.0;

// The nearest whole number to a value that is not negative, a half going up as std::round
// takes it, without the shared maths library, which would be mapped at every start for these
// few roundings.
long NearestWhole(double value) {
  const auto whole = static_cast<long>(value);
  return value - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// Sleeps the whole length even when a signal interrupts it: a note keeps its length.
void SleepMs(double ms) {
  if (ms <= 0) return;
  timespec left{};
  const auto seconds = static_cast<time_t>(ms / 1000);
  left.tv_sec = seconds;
  left.tv_nsec = static_cast<long>((ms - static_cast<double>(seconds) * 1000) * 1e6);
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::optional<ConsoleSpeaker> ConsoleSpeaker::Open(int fd) {
  int mode = 0;
  if (ioctl(fd, KDGETMODE, &mode) != 0) return std::nullopt;
  // Switching the sound off is harmless and tells whether this process may use the control.
  if (ioctl(fd, KIOCSOUND, 0) != 0) return std::nullopt;
  return ConsoleSpeaker(fd);
}

int ConsoleSpeaker::TimerPeriod(double frequency_hz) {
  if (frequency_hz <= 0) return 0;
  const double ticks = kTimerHz / frequency_hz;
  if (!(ticks >= 0.5 && ticks < 0xFFFF + 0.5)) return 0;  // beyond the timer, or far too low
  return static_cast<int>(NearestWhole(ticks));
}

void ConsoleSpeaker::Tone(double frequency_hz, double length_ms) const {
  const int period = TimerPeriod(frequency_hz);
  const double clamped = length_ms > 0 ? std::min(length_ms, double{0xFFFF}) : 0.0;
  const long length = NearestWhole(clamped);
  if (period == 0 || length == 0) return;
  ioctl(fd_, KDMKTONE, (length << 16) | period);
}

void ConsoleSpeaker::Play(const std::vector<Note>& notes) const {
  for (const Note& note : notes) {
    const int period = TimerPeriod(note.frequency_hz);
    if (period != 0 && note.sound_ms > 0) {
      ioctl(fd_, KIOCSOUND, period);
      SleepMs(note.sound_ms);
      ioctl(fd_, KIOCSOUND, 0);
    } else {
      SleepMs(note.sound_ms);
    }
    SleepMs(note.rest_ms);
  }
}

}  // namespace tabulon
