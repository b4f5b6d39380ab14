// The player register's file and the --confirm options: what each form reads as, what is
// refused, and a register written back reading the same.
#include "capture/matching/player_register.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "capture/reading/capture_error.hpp"
#include "tests/support/cases.hpp"

namespace tabulon::capture {
namespace {

using testing::ForEachCase;

std::vector<Link> Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseRegister(in);
}

// Edited in a spreadsheet and saved as Windows-1252, the register is read as such and written
// back in UTF-8, which reads the same again: names never turn to mojibake run after run.
TEST(PlayerRegister, AWindows1252RegisterIsWrittenBackInUtf8) {
  const std::string text =
      "how,display_name,player_id,nfl_team,name\n"
      "manual,\"Ib\xE1\xF1"
      "ez, Jos\xE9\",N-4,new york giants,Jose Ibanez\n";
  const std::vector<Link> links = Parse(text);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].display_name,
            "Ib\xC3\xA1\xC3\xB1"
            "ez, Jos\xC3\xA9");
  EXPECT_EQ(links[0].team, 23);
  EXPECT_EQ(links[0].how, LinkKind::kManual);
  const std::string written = FormatRegister(links);
  EXPECT_EQ(written,
            "name,nfl_team,player_id,display_name,how\n"
            "Jose Ibanez,NEW YORK GIANTS,N-4,\"Ib\xC3\xA1\xC3\xB1"
            "ez, Jos\xC3\xA9\",manual\n");
  EXPECT_EQ(FormatRegister(Parse(written)), written);
}

TEST(PlayerRegister, ALineThatIsNoLinkIsRefusedWithItsLine) {
  const std::string header = "name,nfl_team,player_id,display_name,how\n";
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"a column missing", "name,nfl_team,player_id,how\n", "no column \"display_name\""},
      {"no name", header + ",DALLAS COWBOYS,D-1,,matched\n", "line 2: no name"},
      {"no id", header + "Kyle Brown,DALLAS COWBOYS,,,matched\n", "line 2: no player_id"},
      {"a team not in the table", header + "Kyle Brown,HOUSTON TEXANS,D-1,,matched\n",
       "line 2: \"HOUSTON TEXANS\" is not an NFL team of the team table"},
      {"another way of linking", header + "Kyle Brown,DALLAS COWBOYS,D-1,,guessed\n",
       "not matched, confirmed or manual"},
      {"one player twice",
       header + "Kyle Brown,DALLAS COWBOYS,D-1,,matched\n" +
           "KYLE BROWN,Dallas Cowboys,D-2,,manual\n",
       "line 3: a second line for KYLE BROWN of DALLAS COWBOYS (the first is line 2)"},
      {"a short line", header + "Kyle Brown,DALLAS COWBOYS,D-1\n",
       "line 2: 3 fields where the header has 5"},
  };
  ForEachCase(cases, [](const auto& c) {
    try {
      Parse(c.text);
      ADD_FAILURE() << "read as a register";
    } catch (const CaptureError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  });
}

TEST(PlayerRegister, ConfirmOptionsInEachForm) {
  const struct {
    const char* option;
    const char* key;
    int team;
    const char* id;
  } cases[] = {
      {"BROWN,KYLE=00-0035000", "BROWN,KYLE", 0, "00-0035000"},
      {" brown,kyle = 00-0035000 ", "BROWN,KYLE", 0, "00-0035000"},
      {"BROWN,KYLE/Dallas Cowboys=D-1", "BROWN,KYLE", 17, "D-1"},
      // As the report prints a key: Tabulon upper-cases a to z only, accented letters stay.
      {"IB\xC3\xA1\xC3\xB1"
       "EZ,JOS\xC3\xA9=N-4",
       "IB\xA0\xA4"
       "EZ,JOS\x82",
       0, "N-4"},
  };
  for (const auto& c : cases) {
    const Confirmation confirmation = ParseConfirmation(c.option);
    EXPECT_EQ(confirmation.key, c.key) << c.option;
    EXPECT_EQ(confirmation.team, c.team) << c.option;
    EXPECT_EQ(confirmation.player_id, c.id) << c.option;
  }
  for (const char* bad : {"BROWN,KYLE", "=D-1", "BROWN,KYLE=", "BROWN,KYLE/HOUSTON TEXANS=D-1",
                          "\xE2\x82\xAC,KYLE=D-1"}) {
    EXPECT_THROW(ParseConfirmation(bad), CaptureError) << bad;
  }
}

}  // namespace
}  // namespace tabulon::capture
