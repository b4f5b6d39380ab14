// The console: the in-memory text screen plus the terminal that shows it.
#include "platform/console.hpp"

namespace tabulon {
namespace {

// About 60 updates a second keep long work visible without flooding a slow connection.
constexpr auto kShowInterval = std::chrono::milliseconds(16);

}  // namespace

void Console::SetPages(int displayed, int work) {
  screen_.SetPages(displayed, work);
  Changed();
}

void Console::CopyPage(int from, int to) {
  screen_.CopyPage(from, to);
  Changed();
}

void Console::ClearWorkPage() {
  screen_.ClearWorkPage();
  Changed();
}

void Console::Locate(int row, int col) {
  screen_.Locate(row, col);
  Changed();
}

void Console::SetCursorVisible(bool visible) {
  screen_.SetCursorVisible(visible);
  Changed();
}

void Console::SetCursorShape(CursorShape shape) {
  screen_.SetCursorShape(shape);
  Changed();
}

void Console::Print(std::string_view text) {
  screen_.Print(text);
  Changed();
}

void Console::NewLine() {
  screen_.NewLine();
  Changed();
}

int Console::PollKey() {
  Flush();
  return terminal_.PollKey();
}

int Console::WaitKey() {
  Flush();
  return terminal_.WaitKey();
}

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
}

void Console::Changed() {
  if (std::chrono::steady_clock::now() - last_show_ >= kShowInterval) Flush();
}

}  // namespace tabulon
