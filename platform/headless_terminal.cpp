// A terminal without a terminal, for tests.
#include "platform/headless_terminal.hpp"

namespace tabulon {

int HeadlessTerminal::PollKey() {
  if (keys_.empty()) return 0;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

int HeadlessTerminal::WaitKey() {
  ++key_waits_;
  if (keys_.empty()) throw KeyScriptExhausted();
  return PollKey();
}

}  // namespace tabulon
