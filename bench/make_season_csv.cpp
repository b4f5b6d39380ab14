// Writes the invented season of season_csv.hpp to a file, for timing whole tabulon-capture runs:
// make_season_csv FILE [PLAYERS]
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/season_csv.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: make_season_csv FILE [PLAYERS]\n";
    return 2;
  }
  const int players = argc == 3 ? std::atoi(argv[2]) : tabulon::bench::kSeasonPlayers;
  std::ofstream out(argv[1], std::ios::binary);
  const long rows = tabulon::bench::SeasonWriter().Write(out, players);
  out.close();
  if (!out) return 1;
  std::cout << rows << " rows\n";
  return 0;
}
