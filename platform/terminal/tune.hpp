// Tunes in music macro notation (the PC's PLAY strings), parsed into notes.
#pragma once

#include <string_view>
#include <vector>

namespace tabulon {

// One step of a tune: a tone of frequency_hz sounding for sound_ms, then silence for rest_ms.
// A pause has frequency_hz 0.
struct Note {
  double frequency_hz = 0;
  double sound_ms = 0;
  double rest_ms = 0;
  friend bool operator==(const Note&, const Note&) = default;
};

// Parses T (tempo), L (length), O (octave), < and >, MS/MN/ML, the notes A-G with # + or - and
// an optional length and dots, N (note number) and P (pause). Unknown characters are skipped.
std::vector<Note> ParseTune(std::string_view mml);

}  // namespace tabulon
