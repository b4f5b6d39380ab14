// The console: the in-memory text screen plus the terminal that shows it.
#include "platform/terminal/console.hpp"

#include <time.h>

#include "platform/core/errors.hpp"
#include "platform/terminal/keys.hpp"

namespace tabulon {
namespace {

// The exit status of a program ended by SIGINT, which is what Ctrl+C means elsewhere.
constexpr int kCtrlCStatus = 130;

int EndOnCtrlC(int key) {
  if (key == key::kCtrlC) throw ProgramEnd{kCtrlCStatus};
  return key;
}

// About 60 updates a second keep long work visible without flooding a slow connection.
constexpr auto kShowInterval = std::chrono::milliseconds(16);
constexpr std::int64_t kShowIntervalNs =
    std::chrono::duration_cast<std::chrono::nanoseconds>(kShowInterval).count();

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The coarse monotonic clock: the time of the last clock tick, read for a fraction of the
// precise clock's cost.
std::int64_t CoarseNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return Nanoseconds(now);
}

// How far the coarse clock may lag behind: its tick, asked once. Without an answer it is taken
// to lag by a whole interval, so the precise clock always decides.
std::int64_t CoarseLagNs() {
  static const std::int64_t kLag = [] {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0) return kShowIntervalNs;
    return Nanoseconds(resolution) > 0 ? Nanoseconds(resolution) : kShowIntervalNs;
  }();
  return kLag;
}

}  // namespace

Console::Console(Terminal& terminal)
    : terminal_(terminal),
      last_show_(std::chrono::steady_clock::now()),
      last_show_coarse_ns_(CoarseNowNs()) {}

void Console::SetPages(int displayed, int work) {
  screen_.SetPages(displayed, work);
  ShowIfDue();
}

void Console::CopyPage(int from, int to) {
  screen_.CopyPage(from, to);
  ShowIfDue();
}

void Console::ClearWorkPage() {
  screen_.ClearWorkPage();
  ShowIfDue();
}

void Console::Locate(int row, int col) {
  screen_.Locate(row, col);
  ShowIfDue();
}

void Console::SetCursorVisible(bool visible) {
  screen_.SetCursorVisible(visible);
  ShowIfDue();
}

void Console::SetCursorShape(CursorShape shape) {
  screen_.SetCursorShape(shape);
  ShowIfDue();
}

void Console::Print(std::string_view text) {
  screen_.Print(text);
  ShowIfDue();
}

void Console::NewLine() {
  screen_.NewLine();
  ShowIfDue();
}

int Console::PollKey() {
  Flush();
  return EndOnCtrlC(terminal_.PollKey());
}

int Console::WaitKey() {
  Flush();
  return EndOnCtrlC(terminal_.WaitKey());
}

void Console::CheckInterrupt() { EndOnCtrlC(terminal_.TakeInterrupt()); }

void Console::Beep() {
  Flush();
  terminal_.Beep();
}

void Console::Tone(double frequency_hz, double length_ms) {
  Flush();
  terminal_.Tone(frequency_hz, length_ms);
}

void Console::PlayTune(std::string_view mml) {
  Flush();
  terminal_.Play(ParseTune(mml));
}

void Console::Flush() {
  if (screen_.Generation() == shown_generation_) return;
  terminal_.Show(screen_);
  shown_generation_ = screen_.Generation();
  last_show_ = std::chrono::steady_clock::now();
  last_show_coarse_ns_ = CoarseNowNs();
}

bool Console::ShowIsDue() const {
  // A long run of changes (the update's player display) comes mostly well inside the interval;
  // the coarse clock says so at a fraction of the precise clock's cost. It lags by less than its
  // tick, so while it shows less than the interval minus a tick, the interval cannot have
  // passed; only then is the precise clock read.
  if (CoarseNowNs() - last_show_coarse_ns_ + CoarseLagNs() < kShowIntervalNs) return false;
  return std::chrono::steady_clock::now() - last_show_ >= kShowInterval;
}

void Console::ShowIfDue() {
  if (ShowIsDue()) Flush();
}

}  // namespace tabulon
