// Writes a fixture league into a directory for the end-to-end tests, from the same league
// builder the in-process tests use:
//   write_test_league DIR one-empty-team|short-season|escape-in-team-name
// one-empty-team: one league team (Green Machine) with 20 empty roster places, week 0, and a
// download file week.cap that holds only the Atlanta Falcons line.
// short-season: two league teams at week 0 whose players tests/capture/data/short_season_2026.csv
// follows through four weeks: a suffix in a record, a nickname, a trade, namesakes of one team
// told apart by a suffix and namesakes of two teams, accents, a bench player.
// escape-in-team-name: the same as one-empty-team, and a second team whose name holds an
// escape, a bell and a carriage return, so that its team file's name can never be opened.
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

constexpr int kJets = 11;
constexpr int kFalcons = 15;
constexpr int kBears = 16;
constexpr int kCowboys = 17;
constexpr int kGiants = 23;
constexpr int kCardinals = 25;

void ShortSeason() {
  WriteOwners({"Green Machine", "Bay City 49 ers"});
  WriteConfig(0);
  WriteTeamFile(
      "GREENMAC.DTA",
      Roster({Player("Corwin Ashdown", 1, kFalcons), Player("Dorian Quarrelby Jr.", 2, kCowboys),
              Player("Hollywood Brown", 5, kCardinals), Player("Rex Tollemache", 6, kFalcons),
              Player("Ezra Nettleship", 9, kBears), Player("Michael Carter", 3, kJets),
              Player("Silas Brandywine", 15, kFalcons), Player("Kyle Brown", 12, kCardinals)}));
  WriteTeamFile(
      "BAYCITY4.DTA",
      Roster({Player("Wilbur Q Fenstanton", 1, kGiants), Player("Kyle Brown", 11, kCowboys),
              Player("Tobias Wrenfield", 13, kGiants), Player("Michael Carter II", 14, kJets),
              Player("Jose Ibanez", 7, kGiants)}));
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
  if (scenario != "one-empty-team" && scenario != "short-season" &&
      scenario != "escape-in-team-name") {
    std::cerr << "usage: write_test_league DIR one-empty-team|short-season|escape-in-team-name\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    std::filesystem::current_path(argv[1]);
    if (scenario == "one-empty-team") OneEmptyTeam();
    if (scenario == "short-season") ShortSeason();
    if (scenario == "escape-in-team-name") EscapeInTeamName();
  } catch (const std::exception& error) {
    std::cerr << "write_test_league: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
