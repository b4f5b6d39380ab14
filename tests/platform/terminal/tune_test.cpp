#include "platform/terminal/tune.hpp"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(Tune, TheErrorTuneIsSixShortNotesAndOneLongFallingStaccato) {
  const auto notes = ParseTune("T150L64MSO4BFC<GD<AL16E");
  ASSERT_EQ(notes.size(), 7u);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double length = i < 6 ? 25.0 : 100.0;
    EXPECT_DOUBLE_EQ(notes[i].sound_ms + notes[i].rest_ms, length) << "note " << i;
    EXPECT_DOUBLE_EQ(notes[i].sound_ms, length * 0.75) << "note " << i;
  }
  // B, F, C in octave 4, then G, D one lower, A lower still, E: each octave step halves.
  EXPECT_NEAR(notes[0].frequency_hz, 987.77, 0.01);
  EXPECT_NEAR(notes[2].frequency_hz, 523.25, 0.01);
  EXPECT_NEAR(notes[5].frequency_hz, 220.0, 0.01);
  EXPECT_NEAR(notes[6].frequency_hz, 164.81, 0.01);
}

TEST(Tune, ReadsSharpsFlatsLengthsDotsAndPauses) {
  struct Case {
    const char* mml;
    double hz;
    double total_ms;
  };
  const Case cases[] = {
      {"T120L4MLO3A", 440.0, 500},  // a quarter at 120 a minute
      {"T120O3A#8", 466.16, 250},   // sharp, eighth
      {"T120O3B-2", 466.16, 1000},  // flat, half
      {"T120O3A4.", 440.0, 750},    // dotted
      {"T120O2>A", 440.0, 500},     // > raises the octave
      {"T120P4", 0.0, 500},         // a pause
      {"T120N46", 440.0, 500},      // note number 46
  };
  for (const auto& c : cases) {
    const auto notes = ParseTune(c.mml);
    ASSERT_EQ(notes.size(), 1u) << c.mml;
    EXPECT_NEAR(notes[0].frequency_hz, c.hz, 0.01) << c.mml;
    EXPECT_NEAR(notes[0].sound_ms + notes[0].rest_ms, c.total_ms, 1e-9) << c.mml;
  }
}

}  // namespace
}  // namespace tabulon
