// A terminal without a terminal, for tests: keys come from a script, tones are recorded, and the
// screen is read straight from the model.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/terminal/terminal.hpp"

namespace tabulon::testing {

// Thrown when a test's key script runs out while the program waits for a key: the test fails at
// once instead of hanging.
class KeyScriptExhausted : public std::logic_error {
 public:
  KeyScriptExhausted()
      : std::logic_error("the key script ran out while the program waited for a key") {}
};

class HeadlessTerminal : public Terminal {
 public:
  HeadlessTerminal() = default;
  explicit HeadlessTerminal(std::initializer_list<int> keys) { AddKeys(keys); }

  void AddKeys(std::initializer_list<int> keys) {
    for (int key : keys) AddKey(key);
  }
  void AddKeys(const std::vector<int>& keys) {
    for (int key : keys) AddKey(key);
  }
  void AddKey(int key) { script_.emplace_back(key); }
  // An ending signal (SIGTERM, SIGHUP...) arriving at this point of the script: the next key
  // read or interrupt check ends the program in order, as the real terminal does.
  void AddSignal(int signal_number) { script_.emplace_back(Signal{signal_number}); }
  // Something that happens at this point of the script, outside the program (a file removed, a
  // failure of the system): run by the next key read or interrupt check.
  void AddEvent(std::function<void()> event) { script_.emplace_back(std::move(event)); }
  std::size_t KeysLeft() const { return script_.size(); }
  int KeyWaits() const { return key_waits_; }

  // What the speaker did, in order.
  int Beeps() const { return beeps_; }
  const std::vector<Note>& Tones() const { return tones_; }
  const std::vector<std::vector<Note>>& Tunes() const { return tunes_; }
  int Shows() const { return shows_; }
  // A terminal without a UTF-8 character set, as under LANG=C.
  void WithoutUnicode() { unicode_ = false; }

  void Show(const TextScreen&) override { ++shows_; }
  int PollKey() override;
  int WaitKey() override;
  int TakeInterrupt() override;
  bool ShowsUnicode() const override { return unicode_; }
  void Beep() override { ++beeps_; }
  void Tone(double frequency_hz, double length_ms) override {
    tones_.push_back(Note{frequency_hz, length_ms, 0});
  }
  void Play(const std::vector<Note>& notes) override { tunes_.push_back(notes); }

 private:
  struct Signal {
    int number;
  };
  using Step = std::variant<int, Signal, std::function<void()>>;

  // Runs the events and signals at the front of the script.
  void HappenNow();

  std::deque<Step> script_;
  int key_waits_ = 0;
  int beeps_ = 0;
  int shows_ = 0;
  bool unicode_ = true;
  std::vector<Note> tones_;
  std::vector<std::vector<Note>> tunes_;
};

}  // namespace tabulon::testing
