// Writes a fixture league into a directory for the end-to-end tests, from the same league
// builder the in-process tests use:
//   write_test_league DIR one-empty-team
// one-empty-team: one league team (Green Machine) with 20 empty roster places, week 0, and a
// download file week.cap that holds only the Atlanta Falcons line.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/league_builder.hpp"

namespace {

using namespace tabulon::testing;

void OneEmptyTeam() {
  WriteOwners({"Green Machine"});
  WriteTeamFile("GREENMAC.DTA", Roster({}));
  WriteConfig(0);
  WriteDownload("week.cap", {"ATLANTA FALCONS"});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[2]) != "one-empty-team") {
    std::cerr << "usage: write_test_league DIR one-empty-team\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    std::filesystem::current_path(argv[1]);
    OneEmptyTeam();
  } catch (const std::exception& error) {
    std::cerr << "write_test_league: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
