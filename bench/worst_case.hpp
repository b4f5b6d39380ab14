// The worst case of the weekly update, for the benchmarks and for whole-process measurements: a
// full league whose every player belongs to the Atlanta Falcons, and a download whose every
// player line matches one of them. Written into the working directory.
#pragma once

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "league/league_files.hpp"
#include "league/records.hpp"

namespace tabulon {

inline void WriteBytes(const std::string& name, const std::vector<char>& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Player i's family name: Q followed by i in letters, so every name is a distinct word.
inline std::string FamilyName(int i) {
  std::string name = "Q";
  for (int k = 0; k < 3; ++k, i /= 26) name += static_cast<char>('a' + i % 26);
  return name;
}

// A league of `players` rostered players (20 to a team, at most 12 teams), all of the Atlanta
// Falcons, so that every player line of the download matches.
inline void WriteWorstLeague(int players) {
  const int teams = (players + kRosterPlaces - 1) / kRosterPlaces;
  std::vector<char> owners;
  for (int n = 1; n <= kMaxOwners; ++n) {
    std::string name = n <= teams ? "Team " + std::to_string(n) : "open";
    name.resize(kOwnerRecordLength, ' ');
    owners.insert(owners.end(), name.begin(), name.end());
  }
  WriteBytes("owners.dta", owners);
  WriteBytes("config.dta", std::vector<char>(kConfigRecordLength, 0));  // week 0
  for (int t = 0; t < teams; ++t) {
    std::vector<char> file(kRosterPlaces * kPlayerRecordLength, 0);
    for (int r = 0; r < kRosterPlaces; ++r) {
      char* record = file.data() + r * kPlayerRecordLength;
      const int i = t * kRosterPlaces + r;
      std::string name = i < players ? "Joe " + FamilyName(i) : "open";
      name.resize(20, ' ');
      std::copy(name.begin(), name.end(), record);
      record[88] = static_cast<char>(r < 14 ? r + 1 : 15);  // Slot
      record[90] = 15;                                      // NflTeam: Atlanta
    }
    WriteBytes(TeamFileName("Team " + std::to_string(t + 1)), file);
  }
}

// A download of `lines` lines: the Atlanta Falcons line, then receiving sections of 48 player
// lines each (a header, the players in turn, a totals line), every player line matching one player.
// Returns the player lines written, each one matched record of the update.
inline long WriteWorstDownload(int lines, int players) {
  // Written line by line, so that the process's peak memory is the update's, not this text's.
  std::ofstream out("worst.cap", std::ios::binary);
  out << "ATLANTA FALCONS\r\n";
  int written = 1;
  int next = 0;
  while (written < lines) {
    out << "RECEIVING         NO   YDS   AVG   LG  TD\r\n";
    ++written;
    for (int k = 0; k < 48 && written < lines - 1; ++k, ++written) {
      std::string name = FamilyName(next++ % players);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      name += ",JOE";
      name.resize(15, ' ');
      out << name << "   " << written % 90 << "  " << written % 900 << "  11.2   40   "
          << written % 4 << "\r\n";
    }
    out << "TEAM              99  999  11.2   40  9\r\n";
    ++written;
  }
  return next;
}

}  // namespace tabulon
