// The starter index: names as the download file writes them, empty places left out, and the
// progress marker; read as the update reads it, through the core with the screens watching, and
// as a reader of the league that never writes it reads it.
#include "update/core/starter_index.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cases.hpp"
#include "tests/update/screens/update_fixture.hpp"
#include "update/core/scan_loop.hpp"
#include "update/core/update_core.hpp"
#include "update/screens/update_screens.hpp"

namespace tabulon::testing {
namespace {

TEST(LastFirstName, TakesTheLastAndTheFirstWord) {
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"Joe Passer", "Passer,Joe"},
      {"Joe Q Passer", "Passer,Joe"},       // a middle initial is dropped
      {"Ray Runner Jr.", "Jr.,Ray"},        // a suffix is taken as the last name
      {"Marcus  Allen  ", "Allen,Marcus"},  // runs of blanks are one separator
      {"Namath", "Namath,Namath"},          // one word is both names
      {"", ""},
      {"    ", ""},
      {"a b c d e f g h i j k l m n o p q r s t u v", "t,a"},  // words after the 20th are lost
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LastFirstName(c.name), c.expected) << "name: \"" << c.name << "\"";
  }
}

// The week's index, into h.state.Index, as the update reads it: the team files opened for writing
// and kept for the scan, the progress marker drawn before each place.
void IndexTheLeague(UpdateHarness& h) {
  const ClosingTeamFiles closing{h.state.TeamFiles};
  UpdateScreens screens(h.ctx, h.state);
  UpdateCore core = h.Core(screens);
  IndexTeams(core, h.state);
}

struct Expected {
  std::string name;
  int nfl_team, owner, record, slot;
};

void ExpectIndex(const StarterIndex& index, const std::vector<Expected>& expected) {
  ASSERT_EQ(index.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    std::string padded = expected[i].name;
    padded.resize(30, ' ');
    EXPECT_EQ(index[i].PlayerName, padded);
    EXPECT_EQ(index[i].NflTeam, expected[i].nfl_team);
    EXPECT_EQ(index[i].OwnerNumber, expected[i].owner);
    EXPECT_EQ(index[i].RecordNumber, expected[i].record);
    EXPECT_EQ(index[i].Slot, expected[i].slot);
    EXPECT_EQ(index[i].Updated, 0);
  }
}

TEST(BuildStarterIndex, IndexesEveryRosteredPlayerInOwnerAndRecordOrder) {
  UpdateHarness h;
  WriteOwners({"Green Machine", "Bears"});
  WriteTeamFile(
      "GREENMAC.DTA",
      Roster({Player("Joe Q Passer", 1, 15), OpenPlace(), Player("Open", 15, 3),
              Player("OPEN", 15, 4), Player("open  ", 15, 5), Player("Lee \xB0\xB0\xB0\xB0", 2, 6),
              Player("Ray Runner Jr.", 2, 17), Player("", 8, 20), Player("Bo Bench", 15, 15)}));
  WriteTeamFile("BEARS.DTA", Roster({Player("al catcher", 0, 16)}));
  h.LoadOwners();
  IndexTheLeague(h);
  ExpectIndex(h.state.Index, {{"PASSER,JOE", 15, 1, 1, 1},
                              {"OPEN,OPEN", 3, 1, 3, 15},
                              {"OPEN,OPEN", 4, 1, 4, 15},
                              {"JR.,RAY", 17, 1, 7, 2},
                              {"", 20, 1, 8, 8},
                              {"BENCH,BO", 15, 1, 9, 15},
                              {"CATCHER,AL", 16, 2, 1, 0}});
}

// A team left out would lose its week without a word: every owner's team file must be there.
TEST(BuildStarterIndex, ATeamFileThatCannotBeUsedIsAFailureNeverSkipped) {
  const struct {
    const char* what;
    std::string second_team;
    void (*make)();  // what stands where the second team's file should be
    int number;
  } cases[] = {
      {"missing", "Beta", [] {}, 53},
      {"a directory", "Beta", [] { std::filesystem::create_directory("BETA.DTA"); }, 75},
      {"a FIFO", "Beta", [] { ::mkfifo("BETA.DTA", 0644); }, 75},
      {"a name that leaves the league directory", "../Beta", [] {}, 64},
  };
  ForEachCase(cases, [&](const auto& c) {
    UpdateHarness h;
    WriteOwners({"Alpha", c.second_team});
    WriteTeamFile("ALPHA.DTA", Roster({Player("Joe Passer", 1, 15)}));
    c.make();
    h.LoadOwners();
    const int number = FailureNumber([&] { IndexTheLeague(h); });
    EXPECT_EQ(number, c.number);
    EXPECT_FALSE(std::filesystem::is_regular_file("BETA.DTA")) << "never created";
  });
}

TEST(BuildStarterIndex, ATeamFileThatCannotBeWrittenIsAFailure) {
  UpdateHarness h;
  WriteOwners({"Alpha", "Beta"});
  WriteTeamFile("ALPHA.DTA", Roster({Player("Joe Passer", 1, 15)}));
  WriteTeamFile("BETA.DTA", Roster({Player("Al Catcher", 5, 15)}));
  std::filesystem::permissions(
      "BETA.DTA", std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
  OpenToEveryone(h.dir.Path());
  h.LoadOwners();
  EXPECT_TRUE(AsUnprivilegedUser([&] { return FailureNumber([&] { IndexTheLeague(h); }) == 70; }));
}

// A reader of the league that never writes it reads a league it may not write.
TEST(BuildStarterIndex, ReadOnlyAccessIndexesALeagueThatCannotBeWritten) {
  UpdateHarness h;
  WriteOwners({"Alpha", "Beta"});
  WriteTeamFile("ALPHA.DTA", Roster({Player("Joe Passer", 1, 15)}));
  WriteTeamFile("BETA.DTA", Roster({Player("Al Catcher", 5, 15)}));
  for (const char* name : {"ALPHA.DTA", "BETA.DTA"}) {
    std::filesystem::permissions(
        name, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
  }
  namespace fs = std::filesystem;
  fs::permissions(h.dir.Path(), fs::perms::owner_all | fs::perms::others_read |
                                    fs::perms::others_exec);  // others may not write in it
  h.LoadOwners();
  EXPECT_TRUE(AsUnprivilegedUser([&] {
    h.state.Index = ReadStarterIndex(h.owners, IndexAccess::kReadOnly);
    return h.state.Index.size() == 2 && h.state.Index[1].PlayerName.starts_with("CATCHER,AL");
  }));
}

// Two owners whose names give one file name: the file is one team's, read and written once.
TEST(BuildStarterIndex, AFileTwoOwnersShareIsIndexedOnce) {
  UpdateHarness h;
  WriteOwners({"Green Machine", "Green Machines"});
  WriteTeamFile("GREENMAC.DTA", Roster({Player("Joe Passer", 1, 15)}));
  h.LoadOwners();
  IndexTheLeague(h);
  ExpectIndex(h.state.Index, {{"PASSER,JOE", 15, 1, 1, 1}});
  EXPECT_EQ(h.progress_calls, 40) << "the marker moves for every place, found or not";
}

TEST(BuildStarterIndex, RecordsBeyondTheEndOfAShortFileAreEmptyPlaces) {
  UpdateHarness h;
  WriteOwners({"Alpha"});
  std::vector<std::uint8_t> bytes = TeamFileBytes(
      {Player("Joe Passer", 1, 15), Player("Al Catcher", 5, 15), Player("Ray Runner", 2, 15)});
  bytes.resize(bytes.size() - 1);  // the third record lacks its last byte
  WriteFile("ALPHA.DTA", bytes);
  h.LoadOwners();
  IndexTheLeague(h);
  ExpectIndex(h.state.Index, {{"PASSER,JOE", 15, 1, 1, 1}, {"CATCHER,AL", 15, 1, 2, 5}});
  EXPECT_EQ(ReadFile("ALPHA.DTA"), bytes) << "indexing never writes";
}

TEST(BuildStarterIndex, FindsTeamFilesWhateverTheirLetterCase) {
  UpdateHarness h;
  WriteOwners({"Alpha"});
  WriteTeamFile("alpha.dta", Roster({Player("Joe Passer", 1, 15)}));
  h.LoadOwners();
  IndexTheLeague(h);
  ExpectIndex(h.state.Index, {{"PASSER,JOE", 15, 1, 1, 1}});
}

TEST(StarterLookup, FindsTheEntriesOfATeamWhoseNamesBeginWithThePrefixInIndexOrder) {
  const auto entry = [](const std::string& name, int team) {
    StarterEntry e;
    e.PlayerName = name + std::string(kPlayerNameWidth - name.size(), ' ');
    e.NflTeam = static_cast<std::int16_t>(team);
    return e;
  };
  const StarterIndex index = {entry("SMITH,JOE", 15),   entry("BROWN,AL", 15),
                              entry("SMITH,JIM", 16),   entry("SMITH,JAY", 15),
                              entry("SMITHERS,BO", 15), entry("", 15),
                              entry("SMITH,JOE", 0),    entry("SMITHSON,BO", 15),
                              entry("SMITHSON,AL", 15), entry("SM\x82TH,EL", 15)};
  const StarterLookup lookup(index);
  const struct {
    int team;
    std::string prefix;
    std::vector<std::size_t> expected;
  } cases[] = {
      {15, "SMITH,J", {0, 3}},
      {15, "SMITH", {0, 3, 4, 7, 8}},
      {15, "SMITH,JOE", {0}},
      {16, "SMITH,J", {2}},
      {15, "BROWN,AL", {1}},
      {15, "BROWN,ALAN", {}},
      {15, "JONES", {}},
      {17, "SMITH", {}},
      {0, "SMITH,JOE", {6}},
      {15, "SMITH,JOE   ", {0}},
      {15, "A", {}},
      {15, "Z", {}},
      // Names alike in their first eight bytes, and a byte above 127, which sorts last.
      {15, "SMITHSON", {7, 8}},
      {15, "SMITHSON,A", {8}},
      {15, "SMITHSON,C", {}},
      {15, "SM\x82", {9}},
      {15, "SM\x82TH,ELI", {}},
      // Teams below, between and above those the index has; every entry of a team.
      {-1, "SMITH", {}},
      {1, "", {}},
      {40, "", {}},
      {0, "", {6}},
      {15, "", {0, 1, 3, 4, 5, 7, 8, 9}},
  };
  std::vector<std::size_t> found;
  for (const auto& c : cases) {
    lookup.Find(c.team, c.prefix, found);
    EXPECT_EQ(found, c.expected) << c.team << " '" << c.prefix << "'";
  }
}

TEST(ShowProgress, DrawsTheDiamondInOneOfFiveCells) {
  UpdateHarness h;
  h.console.SetColor(7, 0);
  for (int position = 1; position <= 5; ++position) {
    h.ctx.progress_position = [position] { return position; };
    ShowProgress(h.ctx, 13, 37);
    for (int col = 37; col <= 41; ++col) {
      const Cell cell = h.console.ReadCell(13, col);
      EXPECT_EQ(cell.ch, col - 36 == position ? 4 : ' ') << "position " << position;
      EXPECT_EQ(cell.fg, 0);
      EXPECT_EQ(cell.bg, 3);
    }
    EXPECT_EQ(h.console.Screen().Foreground(), 15);
    EXPECT_EQ(h.console.Screen().Background(), 1);
  }
}

TEST(ProgressPositions, ChoosesEachOfTheFiveCells) {
  auto next = ProgressPositions(42);
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 1000; ++i) {
    const int position = next();
    ASSERT_GE(position, 1);
    ASSERT_LE(position, 5);
    ++seen[static_cast<std::size_t>(position)];
  }
  for (int position = 1; position <= 5; ++position)
    EXPECT_GT(seen[static_cast<std::size_t>(position)], 150);
}

}  // namespace
}  // namespace tabulon::testing
