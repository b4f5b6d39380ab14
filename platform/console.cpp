// The console: the in-memory text screen plus the terminal that shows it.
#include "platform/console.hpp"

#include "platform/errors.hpp"
#include "platform/keys.hpp"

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
}

void Console::Changed() {
  if (std::chrono::steady_clock::now() - last_show_ >= kShowInterval) Flush();
}

}  // namespace tabulon
