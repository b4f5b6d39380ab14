// Names as the two sides write them, and the teams of today's files as the team table's teams.
#include "capture/matching/names.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "capture/matching/franchises.hpp"
#include "capture/matching/positions.hpp"
#include "capture/reading/capture_error.hpp"
#include "league/tables.hpp"

namespace tabulon::capture {
namespace {

// Each row holds a raw UTF-8 name, its full form (upper-cased letters, words run together) and its
// first_last form (first and last kept word, one space between).
struct FormCase {
  std::string name;
  std::string full;
  std::string first_last;
};

// Trace: "Lonnie Brasswell Jr." splits into LONNIE, BRASSWELL, JR; JR has two words before it, so
// it is set aside, giving LONNIEBRASSWELL and LONNIE BRASSWELL. In "Brasswell Jr." only one word
// precedes it, so it stays as part of the name.
TEST(Names, FoldUtf8NamesForComparison) {
  // Punctuation inside a word is removed without splitting the word, middle words reach only the
  // full form, and a word whose letters all drop out is gone, so in the last row but one the
  // single word left is both first and last.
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

// Cp437NameForms reads each byte as a code page 437 character and then folds as the UTF-8 path
// does, so this name gives the same full form as its UTF-8 row in the test above.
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
  // Bytes that fold to no letter leave an empty form, not an error.
  EXPECT_EQ(Cp437NameForms("\xB0\xB0\xB0").full, "");
}

// The strict form keeps a suffix, so a father and son of one team are two names; the loose forms
// set it aside.
TEST(Names, TheExactFormKeepsWhatTheFoldedFormsSetAside) {
  // exact upper-cases yet keeps the suffix, punctuation and accented letters, closing runs of
  // blanks to one space; initial_last is the first word's first letter and the last word without
  // its suffix, and is empty for a one-word name.
  const struct {
    const char* name;
    const char* exact;
    const char* initial_last;
  } cases[] = {
      {"Michael Carter", "MICHAEL CARTER", "M CARTER"},
      {"Michael  Carter II", "MICHAEL CARTER II", "M CARTER"},
      {"michael carter ii", "MICHAEL CARTER II", "M CARTER"},
      {"Amon-Ra St. Brown", "AMON-RA ST. BROWN", "A BROWN"},
      {"Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1"
       "ez",
       "JOS\xC3\x89 IB\xC3\x81\xC3\x91"
       "EZ",
       "J IBANEZ"},
      {"Cher", "CHER", ""},
  };
  for (const auto& c : cases) {
    const NameForms forms = Utf8NameForms(c.name);
    EXPECT_EQ(forms.exact, c.exact) << c.name;
    EXPECT_EQ(forms.initial_last, c.initial_last) << c.name;
  }
  // The record's code page 437 gives the same exact form as the file's UTF-8.
  EXPECT_EQ(Cp437NameForms("Jos\x82 Ib\xA0\xA4"
                           "ez")
                .exact,
            Utf8NameForms("JOS\xC3\x89 IB\xC3\x81\xC3\x91"
                          "EZ")
                .exact);
}

// The short form of the files' player_name: an initial, a full stop, the last name.
TEST(Names, ShortNamesGiveTheirInitialAndLastName) {
  // A short name splits at its first full stop: the letter before it is the initial and the last
  // word after it is the last name, so St. or Mc fall out and a suffix is set aside; no full stop,
  // or nothing before it, gives an empty form.
  const std::pair<const char*, const char*> cases[] = {
      {"J.Allen", "J ALLEN"},
      {"A.St. Brown", "A BROWN"},
      {"M.Harrison Jr.", "M HARRISON"},
      {"D.Mc Farquhar", "D FARQUHAR"},
      {"Allen", ""},
      {".Allen", ""},
  };
  for (const auto& [name, initial_last] : cases) {
    const NameForms forms = ShortNameForms(name);
    EXPECT_EQ(forms.initial_last, initial_last) << name;
    EXPECT_EQ(forms.full, "") << "no full name may equal a short one";
    EXPECT_EQ(forms.exact, "");
  }
}

// AsciiName upper-cases, keeps hyphens, apostrophes and full stops, turns tabs into spaces, drops
// control bytes and letters without a plain fold, and sets a suffix aside only after two kept
// words: in the last row the dropped word is not counted, so III stays.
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
      {"Kit \xD0\x98 Ray", "KIT RAY"},            // a word of dropped letters is none
      {"\xC2\xA0 Kit  Ray \xC2\xA0", "KIT RAY"},  // blanks of either kind about words
      {"Beckham Jr.", "BECKHAM JR."},             // two words: the suffix is a name
      {"Ray \xD0\x98 III", "RAY III"},            // two words, the dropped one not counted: a name
  };
  for (const auto& [name, ascii] : cases) EXPECT_EQ(AsciiName(name), ascii) << "name: " << name;
}

// EditDistance counts the fewest one-letter insertions, deletions and substitutions: KITTEN to
// SITTING takes two substitutions and one insertion.
TEST(Names, EditDistance) {
  EXPECT_EQ(EditDistance("KITTEN", "SITTING"), 3u);
  EXPECT_EQ(EditDistance("", "ABC"), 3u);
  EXPECT_EQ(EditDistance("GIDEONMARLOWE", "GIDEONMARLOW"), 1u);
}

// TeamOf maps an abbreviation, in any case, to a team-table index that TeamName names; the
// abbreviations of one lineage share a team, and teams without a counterpart, like the empty
// string, give an empty name.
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

// The 28 abbreviations must together reach every index from 1 to kTeamCount; seen is indexed
// directly by the result of TeamOf, so slot 0 exists but is never checked.
TEST(Franchises, EveryTeamOfTheTableHasAFranchise) {
  const Franchises franchises;
  static const char* const kCurrent[] = {"ARI", "ATL", "BUF", "CHI", "CIN", "CLE", "DAL",
                                         "DEN", "DET", "GB",  "IND", "KC",  "LA",  "LAC",
                                         "LV",  "MIA", "MIN", "NE",  "NO",  "NYG", "NYJ",
                                         "PHI", "PIT", "SEA", "SF",  "TB",  "TEN", "WAS"};
  std::array<bool, kTeamCount + 1> seen{};
  for (const char* abbreviation : kCurrent) seen[franchises.TeamOf(abbreviation)] = true;
  for (int team = 1; team <= kTeamCount; ++team) EXPECT_TRUE(seen[team]) << TeamName(team);
}

// Map ignores case and outer blanks on both sides, may override a built-in team as it does for
// ATL, and throws CaptureError for a team the table lacks.
TEST(Franchises, TheUserMapsTeamsWithoutCounterpart) {
  Franchises franchises;
  franchises.Map("bal", " cleveland browns ");
  franchises.Map("ATL", "Dallas Cowboys");
  EXPECT_EQ(TeamName(franchises.TeamOf("BAL")), "CLEVELAND BROWNS");
  EXPECT_EQ(TeamName(franchises.TeamOf("ATL")), "DALLAS COWBOYS");
  EXPECT_THROW(franchises.Map("HOU", "Houston Texans"), CaptureError);

  // SplitTeamOption splits at the first '=' and trims, so later '=' signs stay in the team; no '='
  // or an empty side throws.
  EXPECT_EQ(SplitTeamOption("JAX=HOUSTON OILERS"),
            (std::pair<std::string, std::string>{"JAX", "HOUSTON OILERS"}));
  EXPECT_EQ(SplitTeamOption(" X = A=B ").second, "A=B");
  for (const char* bad : {"JAX", "=HOUSTON OILERS", "JAX=", " = "}) {
    EXPECT_THROW(SplitTeamOption(bad), CaptureError) << bad;
  }
}

// A roster slot rules out only the players it could never hold.
TEST(Positions, ASlotTakesThePlayersItCouldHold) {
  constexpr int kQuarterback = 1;
  constexpr int kRunningBack = 2;
  constexpr int kTightEnd = 8;
  constexpr int kLinebacker = 11;
  constexpr int kDefensiveBack = 13;
  constexpr int kBench = 15;
  // SlotTakes is true when any listed position could fill the slot, so LB QB passes the
  // quarterback slot; an empty list or NA rules nothing out, case is ignored, and the bench takes
  // a kicker.
  const struct {
    int slot;
    std::vector<std::string> positions;
    bool takes;
  } cases[] = {
      {kQuarterback, {"QB"}, true},
      {kQuarterback, {"LB"}, false},
      {kQuarterback, {"WR"}, false},
      {kTightEnd, {"QB"}, true},
      {kRunningBack, {"WR", "RB"}, true},
      {kRunningBack, {"CB"}, false},
      {kLinebacker, {"DE"}, true},
      {kLinebacker, {"OLB"}, true},
      {kLinebacker, {"QB"}, false},
      {kDefensiveBack, {"s"}, true},
      {kDefensiveBack, {"K"}, false},
      {kTightEnd, {"P"}, false},
      {kBench, {"K"}, true},
      {kLinebacker, {}, true},
      {kLinebacker, {"NA"}, true},
      {kQuarterback, {"LB", "QB"}, true},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& position : c.positions) shown += position + " ";
    EXPECT_EQ(SlotTakes(c.slot, c.positions), c.takes) << "slot " << c.slot << ": " << shown;
  }
}

}  // namespace
}  // namespace tabulon::capture
