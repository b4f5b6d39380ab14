// Names as the two sides write them, and the teams of today's files as the team table's teams.
#include "capture/names.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "capture/capture_error.hpp"
#include "capture/franchises.hpp"
#include "league/tables.hpp"

namespace tabulon::capture {
namespace {

// Each row pairs a raw UTF-8 name with its expected full form, letters only and run together, and
// its first_last form, the first and last kept words.
struct FormCase {
  std::string name;
  std::string full;
  std::string first_last;
};

// A suffix such as Jr., III or sr is set aside only when two words precede it, so "Brasswell Jr."
// keeps JR; punctuation is removed inside words, and a word whose letters all drop out vanishes,
// leaving PETROV as both first and last word.
TEST(Names, FoldUtf8NamesForComparison) {
  const FormCase cases[] = {
      {"Lonnie Brasswell Jr.", "LONNIEBRASSWELL", "LONNIE BRASSWELL"},
      {"Zeke Holloway III", "ZEKEHOLLOWAY", "ZEKE HOLLOWAY"},
      {"Rex Tollemache sr", "REXTOLLEMACHE", "REX TOLLEMACHE"},
      {"Brasswell Jr.", "BRASSWELLJR", "BRASSWELL JR"},  // a suffix needs two words before it
      {"D'Andre Swift-Smith", "DANDRESWIFTSMITH", "DANDRE SWIFTSMITH"},
      {"A.J. Brown", "AJBROWN", "AJ BROWN"},
      {"  Amon-Ra   St. Brown ", "AMONRASTBROWN", "AMONRA BROWN"},
      {"Wilbur Q Fenstanton", "WILBURQFENSTANTON", "WILBUR FENSTANTON"},
      {"Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1"
       "ez",
       "JOSEIBANEZ", "JOSE IBANEZ"},
      {"\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87", "LUKASZZOLC", "LUKASZ ZOLC"},
      {"S\xC3\xB8ren Kj\xC3\xA6r", "SORENKJAER", "SOREN KJAER"},
      {"Jean Stra\xC3\x9F"
       "e",
       "JEANSTRASSE", "JEAN STRASSE"},
      {"Jo\xFF"
       "e Sm\xE2\x82ith",
       "JOESMITH", "JOE SMITH"},  // broken UTF-8 drops out
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD Petrov", "PETROV", "PETROV PETROV"},
      {"", "", ""},
  };
  for (const FormCase& c : cases) {
    const NameForms forms = Utf8NameForms(c.name);
    EXPECT_EQ(forms.full, c.full) << "name: " << c.name;
    EXPECT_EQ(forms.first_last, c.first_last) << "name: " << c.name;
  }
}

// Each byte is read as a code page 437 character and folded like UTF-8 input, so the first name
// matches its UTF-8 row above.
TEST(Names, FoldCodePage437NamesAsTheirUtf8Forms) {
  // As typed into the game: code page 437's accented letters.
  EXPECT_EQ(Cp437NameForms("Jos\x82 Ib\xA0\xA4"
                           "ez")
                .full,
            "JOSEIBANEZ");
  EXPECT_EQ(Cp437NameForms("Ren\x82"
                           "e L\x94w III")
                .full,
            "RENEELOW");
  // Bytes that fold to no letter give an empty full form.
  EXPECT_EQ(Cp437NameForms("\xB0\xB0\xB0").full, "");
}

// AsciiName keeps hyphens, apostrophes and full stops, sets a suffix aside, makes a tab a space,
// and drops control bytes and letters with no plain fold.
TEST(Names, AsciiNamesForTheDownloadFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1"
       "ez",
       "JOSE IBANEZ"},
      {"Odell Beckham Jr.", "ODELL BECKHAM"},
      {"Amon-Ra St. Brown", "AMON-RA ST. BROWN"},
      {"Ja'Marr\tChase", "JA'MARR CHASE"},
      {"Kit\x01 Ray\x7F", "KIT RAY"},
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD Ray", "RAY"},
  };
  for (const auto& [name, ascii] : cases) EXPECT_EQ(AsciiName(name), ascii) << "name: " << name;
}

// KITTEN to SITTING needs two substitutions and one insertion, hence 3.
TEST(Names, EditDistance) {
  EXPECT_EQ(EditDistance("KITTEN", "SITTING"), 3u);
  EXPECT_EQ(EditDistance("", "ABC"), 3u);
  EXPECT_EQ(EditDistance("GIDEONMARLOWE", "GIDEONMARLOW"), 1u);
}

// Abbreviations of one lineage reach one team and lookup ignores case; teams with no counterpart,
// and the empty string, give an empty name.
TEST(Franchises, ModernTeamsByLineage) {
  const std::pair<const char*, const char*> cases[] = {
      {"ARI", "PHOENIX CARDINALS"},
      {"LV", "LOS ANGELES RAIDERS"},
      {"OAK", "LOS ANGELES RAIDERS"},
      {"TEN", "HOUSTON OILERS"},
      {"LAC", "SAN DIEGO CHARGERS"},
      {"SD", "SAN DIEGO CHARGERS"},
      {"LA", "LOS ANGELES RAMS"},
      {"LAR", "LOS ANGELES RAMS"},
      {"STL", "LOS ANGELES RAMS"},
      {"WAS", "WASHINGTON REDSKINS"},
      {"CLE", "CLEVELAND BROWNS"},
      {"gb", "GREEN BAY PACKERS"},
      {"SF", "SAN FRANCISCO 49ERS"},
      {"NE", "NEW ENGLAND PATRIOTS"},
      {"ATL", "ATLANTA FALCONS"},
      {"BAL", ""},
      {"CAR", ""},
      {"HOU", ""},
      {"JAX", ""},
      {"", ""},
  };
  const Franchises franchises;
  for (const auto& [abbreviation, team] : cases) {
    EXPECT_EQ(TeamName(franchises.TeamOf(abbreviation)), team) << abbreviation;
  }
}

// Every index from 1 to kTeamCount must be reached by some current abbreviation; slot 0 of seen is
// never checked.
TEST(Franchises, EveryTeamOfTheTableHasAFranchise) {
  const Franchises franchises;
  const char* const kCurrent[] = {"ARI", "ATL", "BUF", "CHI", "CIN", "CLE", "DAL",
                                  "DEN", "DET", "GB",  "IND", "KC",  "LA",  "LAC",
                                  "LV",  "MIA", "MIN", "NE",  "NO",  "NYG", "NYJ",
                                  "PHI", "PIT", "SEA", "SF",  "TB",  "TEN", "WAS"};
  std::array<bool, kTeamCount + 1> seen{};
  for (const char* abbreviation : kCurrent) seen[franchises.TeamOf(abbreviation)] = true;
  for (int team = 1; team <= kTeamCount; ++team) EXPECT_TRUE(seen[team]) << TeamName(team);
}

// Map trims and ignores case, can replace a built-in team, and refuses a team missing from the
// table.
TEST(Franchises, TheUserMapsTeamsWithoutCounterpart) {
  Franchises franchises;
  franchises.Map("bal", " cleveland browns ");
  franchises.Map("ATL", "Dallas Cowboys");
  EXPECT_EQ(TeamName(franchises.TeamOf("BAL")), "CLEVELAND BROWNS");
  EXPECT_EQ(TeamName(franchises.TeamOf("ATL")), "DALLAS COWBOYS");
  EXPECT_THROW(franchises.Map("HOU", "Houston Texans"), CaptureError);

  // The split is at the first '=' with both sides trimmed; a missing '=' or an empty side throws
  // CaptureError.
  EXPECT_EQ(SplitTeamOption("JAX=HOUSTON OILERS"),
            (std::pair<std::string, std::string>{"JAX", "HOUSTON OILERS"}));
  EXPECT_EQ(SplitTeamOption(" X = A=B ").second, "A=B");
  for (const char* bad : {"JAX", "=HOUSTON OILERS", "JAX=", " = "}) {
    EXPECT_THROW(SplitTeamOption(bad), CaptureError) << bad;
  }
}

}  // namespace
}  // namespace tabulon::capture
