// Tests of the constant tables: the NFL teams in the league files' numbering, the roster slots,
// and lookups outside each table.
#include "league/tables.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tabulon {
namespace {

// TeamName gives the upper-case name for each number from 1 to kTeamCount. For 0, negatives and
// any larger number it gives an empty string. The cases pin the numbering, for example 14 SEATTLE
// SEAHAWKS followed by 15 ATLANTA FALCONS.
TEST(Tables, TeamNamesAreUpperCasedInTheLeagueNumbering) {
  struct Case {
    int number;
    std::string name;
  };
  const Case cases[] = {
      {1, "BUFFALO BILLS"},
      {5, "HOUSTON OILERS"},
      {13, "SAN DIEGO CHARGERS"},
      {14, "SEATTLE SEAHAWKS"},
      {15, "ATLANTA FALCONS"},
      {16, "CHICAGO BEARS"},
      {20, "LOS ANGELES RAMS"},
      {26, "SAN FRANCISCO 49ERS"},
      {27, "TAMPA BAY BUCCANEERS"},
      {28, "WASHINGTON REDSKINS"},
      {0, ""},
      {29, ""},
      {-1, ""},
      {32767, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TeamName(c.number), c.name) << c.number;
  EXPECT_EQ(TeamName(kAtlantaFalcons), "ATLANTA FALCONS");
  // Every number in range must have a name, with no lower-case ASCII letter in it.
  for (int number = 1; number <= kTeamCount; ++number) {
    EXPECT_FALSE(TeamName(number).empty()) << number;
    EXPECT_EQ(TeamName(number).find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << TeamName(number);
  }
}

// SlotName gives an empty string for 0 and for kSlotCount + 1, and names the roster positions in
// between with BENCH last. Repeated positions, such as three RUNNING BACK slots, each get their
// own number.
TEST(Tables, SlotNamesNumberTheRosterWithTheBenchLast) {
  const std::string slots[] = {"",
                               "QUARTERBACK",
                               "RUNNING BACK",
                               "RUNNING BACK",
                               "RUNNING BACK",
                               "WIDE RECEIVER",
                               "WIDE RECEIVER",
                               "WIDE RECEIVER",
                               "TIGHT END",
                               "DEFENSIVE LINE",
                               "DEFENSIVE LINE",
                               "LINEBACKER",
                               "LINEBACKER",
                               "DEFENSIVE BACK",
                               "DEFENSIVE BACK",
                               "BENCH",
                               ""};
  // The loop indexes slots up to kSlotCount + 1, so the 17-entry array only fits while kSlotCount
  // is 15.
  for (int number = 0; number <= kSlotCount + 1; ++number) {
    EXPECT_EQ(SlotName(number), slots[number]) << number;
  }
  EXPECT_EQ(SlotName(kBenchSlot), "BENCH");
  EXPECT_EQ(SlotName(-1), "");
}

// The teams a text names, found the slow way: every name tried at every place.
std::uint32_t TeamsFoundOneByOne(const std::string& text) {
  // Plain substring search from the standard library serves as the reference. A team named twice
  // sets its bit once, so the mask records which teams appear, not how often.
  std::uint32_t found = 0;
  for (int team = 1; team <= kTeamCount; ++team) {
    if (text.find(TeamName(team)) != std::string::npos) found |= TeamBit(team);
  }
  return found;
}

// TeamsNamedIn must agree with the one-by-one search on every text. The texts include names run
// together or overlapping, names cut short, lower case, a name after a NUL, and repeats. For
// example, "NEW YORK JETSNEW YORK GIANTS" must yield both teams.
TEST(TeamsNamedIn, FindsEveryTeamNameAnywhereInTheText) {
  const std::vector<std::string> texts = {
      "",
      "ATLANTA FALCONS",
      "  ATLANTA FALCONS  ",
      "ATLANTA FALCON",
      "atlanta falcons",
      "QAAA,JOE       12   345  11.2   40   1",
      "NEW YORK GIANTS AT NEW YORK JETS",
      "NEW YORK JETSNEW YORK GIANTS",
      "LOS ANGELES RAMSLOS ANGELES RAIDERS",
      "NEW ORLEANS SAINTSNEW ENGLAND PATRIOTS",
      "TAMPA BAY BUCCANEERS/GREEN BAY PACKERS",
      "SAN FRANCISCO 49ERS",
      "SAN FRANCISCO 49ER",
      "XDALLAS COWBOYSX",
      "WASHINGTON REDSKINS WASHINGTON REDSKINS",
      std::string("KANSAS CITY CHIEFS\0DENVER BRONCOS", 33),
      "PASSING   NO   ATT   CMP",
      // Names right after bytes no name has among its first three, which rule places out.
      "1 DENVER BRONCOS",
      "12 DENVER BRONCOS",
      ",,,DENVER BRONCOS",
      "4 9ERS SAN FRANCISCO 49ERS",
      "QAAA,JOE 12 DALLAS COWBOYS 1",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(TeamsNamedIn(text), TeamsFoundOneByOne(text)) << text;
  }
  // Every name in reverse number order, each followed by a comma. Finding them all must set
  // exactly the low kTeamCount bits.
  std::string every;
  for (int team = kTeamCount; team >= 1; --team) every += TeamName(team) + ",";
  EXPECT_EQ(TeamsNamedIn(every), (std::uint32_t{1} << kTeamCount) - 1);
}

}  // namespace
}  // namespace tabulon
