// Music macro notation, as the PC's PLAY statement reads it.
#include "platform/terminal/tune.hpp"

#include <cctype>

namespace tabulon {
namespace {

// Semitones of the note letters A to G above C.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// 2 to the power k/12 for the semitones k = 0 to 11 of equal temperament. A table and exact
// doublings rather than pow(), which would bring the shared maths library into the program.
constexpr double kSemitoneRatio[12] = {
    1.0,
    1.0594630943592953,
    1.122462048309373,
    1.189207115002721,
    1.2599210498948732,
    1.3348398541700344,
    1.4142135623730951,
    1.4983070768766815,
    1.5874010519681994,
    1.681792830507429,
    1.7817974362806785,
    1.8877486253633868,
};

// The frequency of the note `semitones` above (below, when negative) the A of 440 Hz.
double EqualTemperedHz(int semitones) {
  int octaves = semitones >= 0 ? semitones / 12 : -((11 - semitones) / 12);
  double hz = 440.0 * kSemitoneRatio[semitones - 12 * octaves];
  for (; octaves > 0; --octaves) hz *= 2;
  for (; octaves < 0; ++octaves) hz /= 2;
  return hz;
}

class TuneReader {
 public:
  explicit TuneReader(std::string_view mml) : mml_(mml) {}

  std::vector<Note> Read() {
    while (pos_ < mml_.size()) Step();
    return notes_;
  }

 private:
  char Next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(mml_[pos_++]))); }
  bool Peek(char c) const {
    return pos_ < mml_.size() && std::toupper(static_cast<unsigned char>(mml_[pos_])) == c;
  }

  bool AtDigit() const {
    return pos_ < mml_.size() && std::isdigit(static_cast<unsigned char>(mml_[pos_])) != 0;
  }

  // An optional decimal number; `fallback` when there is none.
  int Number(int fallback) {
    if (!AtDigit()) return fallback;
    int value = 0;
    while (AtDigit()) {
      value = value * 10 + (mml_[pos_++] - '0');
      if (value > 32767) value = 32767;
    }
    return value;
  }

  double Dots() {
    double factor = 1.0;
    double add = 0.5;
    while (Peek('.')) {
      ++pos_;
      factor += add;
      add /= 2;
    }
    return factor;
  }

  // A note of 1/length of a whole note, at the current tempo.
  double LengthMs(int length) const { return 240000.0 / (tempo_ * length); }

  void Sound(int note_number, int length, double dots) {
    const double total = LengthMs(length) * dots;
    if (note_number <= 0) {
      notes_.push_back(Note{0, 0, total});
      return;
    }
    // Note 46 is A in octave 3, the A above middle C: 440 Hz.
    const double hz = EqualTemperedHz(note_number - 46);
    notes_.push_back(Note{hz, total * articulation_, total * (1 - articulation_)});
  }

  // A note named by its letter, with its sharp or flat, its length and its dots.
  void PlayLetter(char letter) {
    int semitone = kSemitone[letter - 'A'];
    if (Peek('#') || Peek('+')) {
      ++pos_;
      ++semitone;
    } else if (Peek('-')) {
      ++pos_;
      --semitone;
    }
    const int length = Number(length_);
    Sound(octave_ * 12 + semitone + 1, length > 0 ? length : length_, Dots());
  }

  // M and its letter: staccato, normal or legato.
  void SetArticulation() {
    if (pos_ >= mml_.size()) return;
    const char mode = Next();
    if (mode == 'S') articulation_ = 0.75;
    if (mode == 'N') articulation_ = 0.875;
    if (mode == 'L') articulation_ = 1.0;
  }

  void Step() {
    const char c = Next();
    if (c >= 'A' && c <= 'G') {
      PlayLetter(c);
    } else if (c == 'N') {
      const int number = Number(0);
      Sound(number, length_, Dots());
    } else if (c == 'P') {
      const int length = Number(length_);
      const double dots = Dots();
      notes_.push_back(Note{0, 0, LengthMs(length > 0 ? length : length_) * dots});
    } else if (c == 'T') {
      const int tempo = Number(tempo_);
      if (tempo >= 32 && tempo <= 255) tempo_ = tempo;
    } else if (c == 'L') {
      const int length = Number(length_);
      if (length >= 1 && length <= 64) length_ = length;
    } else if (c == 'O') {
      const int octave = Number(octave_);
      if (octave >= 0 && octave <= 6) octave_ = octave;
    } else if (c == '<') {
      if (octave_ > 0) --octave_;
    } else if (c == '>') {
      if (octave_ < 6) ++octave_;
    } else if (c == 'M') {
      SetArticulation();
    }
  }

  std::string_view mml_;
  std::size_t pos_ = 0;
  int tempo_ = 120;
  int length_ = 4;
  int octave_ = 4;
  double articulation_ = 0.875;
  std::vector<Note> notes_;
};

}  // namespace

std::vector<Note> ParseTune(std::string_view mml) { return TuneReader(mml).Read(); }

}  // namespace tabulon
