// A terminal without a terminal, for tests: keys come from a script, tones are recorded, and the
// screen is read straight from the model.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "platform/terminal.hpp"

namespace tabulon {

// Thrown when a test's key script runs out while the program waits for a key: the test fails at
// once instead of hanging.
class KeyScriptExhausted : public std::logic_error {
 public:
  KeyScriptExhausted() : std::logic_error("the key script ran out while the program waited for a key") {}
};

class HeadlessTerminal : public Terminal {
 public:
  HeadlessTerminal() = default;
  explicit HeadlessTerminal(std::initializer_list<int> keys) : keys_(keys) {}

  void AddKeys(std::initializer_list<int> keys) { keys_.insert(keys_.end(), keys); }
  void AddKey(int key) { keys_.push_back(key); }
  std::size_t KeysLeft() const { return keys_.size(); }
  int KeyWaits() const { return key_waits_; }

  // What the speaker did, in order.
  int Beeps() const { return beeps_; }
  const std::vector<Note>& Tones() const { return tones_; }
  const std::vector<std::vector<Note>>& Tunes() const { return tunes_; }
  int Shows() const { return shows_; }

  void Show(const TextScreen&) override { ++shows_; }
  int PollKey() override;
  int WaitKey() override;
  void Beep() override { ++beeps_; }
  void Tone(double frequency_hz, double length_ms) override {
    tones_.push_back(Note{frequency_hz, length_ms, 0});
  }
  void Play(const std::vector<Note>& notes) override { tunes_.push_back(notes); }

 private:
  std::deque<int> keys_;
  int key_waits_ = 0;
  int beeps_ = 0;
  int shows_ = 0;
  std::vector<Note> tones_;
  std::vector<std::vector<Note>> tunes_;
};

}  // namespace tabulon
