// A terminal that shows nothing and has no keys: for work that draws on a screen no one sees,
// such as the capture tool reading the league through the update's own index (which shows its
// progress marker as it goes).
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/terminal/keys.hpp"
#include "platform/terminal/terminal.hpp"

namespace tabulon {

class NullTerminal final : public Terminal {
 public:
  void Show(const TextScreen&) override {}
  int PollKey() override { return key::kNone; }
  int WaitKey() override { throw std::logic_error("no key can come to a terminal no one sees"); }
  int TakeInterrupt() override { return key::kNone; }
  bool ShowsUnicode() const override { return false; }
  void Beep() override {}
  void Tone(double, double) override {}
  void Play(const std::vector<Note>&) override {}
};

}  // namespace tabulon
