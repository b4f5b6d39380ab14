// Writes the invented season of season_csv.hpp to a file, for timing whole tabulon-capture runs:
// make_season_csv FILE [PLAYERS] [--seasons N]  (N seasons in one file, to show memory stays flat)
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

#include "bench/season_csv.hpp"

int main(int argc, char** argv) {
  int players = tabulon::bench::kSeasonPlayers;
  int seasons = 1;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seasons" && i + 1 < argc) {
      seasons = std::atoi(argv[++i]);
    } else if (file == nullptr) {
      file = argv[i];
    } else {
      players = std::atoi(argv[i]);
    }
  }
  if (file == nullptr || players < 1 || seasons < 1) {
    std::cerr << "usage: make_season_csv FILE [PLAYERS] [--seasons N]\n";
    return 2;
  }
  std::ofstream out(file, std::ios::binary);
  const long rows =
      tabulon::bench::SeasonWriter().Write(out, players, tabulon::bench::kSeasonWeeks, seasons);
  out.close();
  if (!out) return 1;
  std::cout << rows << " rows\n";
  return 0;
}
