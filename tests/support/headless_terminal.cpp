// A terminal without a terminal, for tests.
#include "tests/support/headless_terminal.hpp"

#include "platform/core/errors.hpp"
#include "platform/terminal/keys.hpp"

namespace tabulon::testing {

// Runs the events and signals at the front of the script until a key or the end is reached. A
// signal throws ProgramEnd with 128 plus its number (signal 15 gives 143), and the steps after it
// stay queued.
void HeadlessTerminal::HappenNow() {
  while (!script_.empty() && !std::holds_alternative<int>(script_.front())) {
    Step step = std::move(script_.front());
    script_.pop_front();
    if (const Signal* signal = std::get_if<Signal>(&step)) throw ProgramEnd{128 + signal->number};
    std::get<std::function<void()>>(step)();
  }
}

int HeadlessTerminal::PollKey() {
  HappenNow();
  if (script_.empty()) return key::kNone;
  const int key = std::get<int>(script_.front());
  script_.pop_front();
  return key;
}

int HeadlessTerminal::WaitKey() {
  ++key_waits_;
  HappenNow();
  // Checked after HappenNow, so a script that holds only events ends in this throw instead of a
  // kNone key; when it passes, PollKey finds a key at the front.
  if (script_.empty()) throw KeyScriptExhausted();
  return PollKey();
}

int HeadlessTerminal::TakeInterrupt() {
  HappenNow();
  // Only a Ctrl-C at the front is consumed; any other key stays for the next key read.
  if (script_.empty() || std::get<int>(script_.front()) != key::kCtrlC) return key::kNone;
  script_.pop_front();
  return key::kCtrlC;
}

}  // namespace tabulon::testing
