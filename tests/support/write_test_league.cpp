// Writes a fixture league into a directory for the end-to-end tests, from the same league
// builder the in-process tests use:
//   write_test_league DIR one-empty-team|escape-in-team-name
// one-empty-team: one league team (Green Machine) with 20 empty roster places, week 0, and a
// download file week.cap that holds only the Atlanta Falcons line.
// escape-in-team-name: the same, and a second team whose name holds an escape, a bell and a
// carriage return, so that its team file's name can never be opened.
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

// The second team's name sends the terminal "clear the screen", rings the bell and goes back to
// the start of the line, if anything passes it on as it is.
void EscapeInTeamName() {
  OneEmptyTeam();
  WriteOwners({"Green Machine", "X\x1b[2J\a\r"});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc == 3 ? argv[2] : "";
  if (scenario != "one-empty-team" && scenario != "escape-in-team-name") {
    std::cerr << "usage: write_test_league DIR one-empty-team|escape-in-team-name\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    std::filesystem::current_path(argv[1]);
    if (scenario == "one-empty-team") OneEmptyTeam();
    if (scenario == "escape-in-team-name") EscapeInTeamName();
  } catch (const std::exception& error) {
    std::cerr << "write_test_league: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
