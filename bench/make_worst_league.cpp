// Writes the worst case of the weekly update into a directory, for measuring the whole program:
//   make_worst_league DIR [LINES [PLAYERS]]
// (32,000 download lines and 240 players unless told otherwise; the download is worst.cap).
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/worst_case.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: make_worst_league DIR [LINES [PLAYERS]]\n";
    return 2;
  }
  const int lines = argc > 2 ? std::atoi(argv[2]) : 32000;
  const int players = argc > 3 ? std::atoi(argv[3]) : 240;
  try {
    std::filesystem::create_directories(argv[1]);
    std::filesystem::current_path(argv[1]);
    tabulon::WriteWorstLeague(players);
    tabulon::WriteWorstDownload(lines, players);
  } catch (const std::exception& error) {
    std::cerr << "make_worst_league: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
