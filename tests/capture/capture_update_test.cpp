// Whole captures followed by Tabulon's own update, in-process: a fixture league of invented
// players, the statistics file in each generation of column names, two weeks captured and
// updated in turn. Every rostered player the file holds must end with the season sums of the
// weeks captured and the last week's figures; the pre-flight report must name exactly the
// starters the update then reports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture_run.hpp"
#include "capture/matching/league_match.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/reading/season_totals.hpp"
#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/update_keys.hpp"
#include "tests/update/screens/update_fixture.hpp"

namespace tabulon::testing {
namespace {

using capture::CaptureOptions;
using capture::RunCapture;

const std::string kData = TABULON_CAPTURE_DATA;

constexpr int kFalcons = 15;
constexpr int kBears = 16;
constexpr int kCowboys = 17;
constexpr int kGiants = 23;

constexpr int kQuarterback = 1;
constexpr int kRunningBack = 2;
constexpr int kRunningBack2 = 3;
constexpr int kWideReceiver = 5;
constexpr int kWideReceiver2 = 6;
constexpr int kWideReceiver3 = 7;
constexpr int kTightEnd = 8;
constexpr int kDefensiveLine = 9;
constexpr int kLinebacker = 11;
constexpr int kDefensiveBack = 13;
constexpr int kDefensiveBack2 = 14;
constexpr int kBench = 15;

// --- the fixture league ------------------------------------------------------------------------
// Each player stands for a case: what the file calls him, and what his record calls him.

TestRecord Ashdown() { return Player("Corwin Ashdown", kQuarterback, kFalcons); }
// The record holds a suffix the file leaves out; the update keys him as JR.,DORIAN.
TestRecord Quarrelby() { return Player("Dorian Quarrelby Jr.", kRunningBack, kCowboys); }
// The file spells him with accents, the record without.
TestRecord Villasenor() { return Player("Andres Villasenor", kWideReceiver, kBears); }
// The record holds code page 437 accents, which the update's key keeps as they are.
TestRecord Ibanez() {
  return Player(
      "Jos\x82 Ib\xA0\xA4"
      "ez",
      kWideReceiver2, kGiants);
}
// His line, PETTIBONE,JON, would also update Jonathan Pettibone of the same NFL team.
TestRecord JonPettibone() { return Player("Jon Pettibone", kWideReceiver3, kCowboys); }
// The file holds a Marcus Hale of the Falcons and one of the Giants.
TestRecord Hale() { return Player("Marcus Hale", kTightEnd, kFalcons); }
TestRecord Nettleship() { return Player("Ezra Nettleship", kDefensiveLine, kBears); }
// Not in the file: a starter the report must name.
TestRecord Marlowe() { return Player("Gideon Marlowe", kLinebacker, kCowboys); }
TestRecord Wrenfield() { return Player("Tobias Wrenfield", kDefensiveBack, kGiants); }
TestRecord Brandywine() { return Player("Silas Brandywine", kBench, kFalcons); }
// Traded to the Falcons in week 3 from Baltimore, a team the table does not have.
TestRecord Tollemache() { return Player("Rex Tollemache", kRunningBack2, kFalcons); }
// The record has a middle initial the file leaves out.
TestRecord Fenstanton() { return Player("Wilbur Q Fenstanton", kQuarterback, kGiants); }
TestRecord JonathanPettibone() { return Player("Jonathan Pettibone", kBench, kCowboys); }
// Not in the file.
TestRecord Grint() { return Player("Hollis Grint", kDefensiveBack2, kBears); }
// Maximilian Threlkeld-Oxley, cut to the record's 20 characters.
TestRecord Threlkeld() { return Player("Maximilian Threlkeld", kWideReceiver, kBears); }

// The league has taken week 1 elsewhere: Tabulon offers week 2 next.
void WriteLeague() {
  WriteOwners({"Green Machine", "Bay City 49 ers"});
  WriteConfig(1);
  WriteTeamFile("GREENMAC.DTA",
                Roster({Ashdown(), Quarrelby(), Villasenor(), Ibanez(), JonPettibone(), Hale(),
                        Nettleship(), Marlowe(), Wrenfield(), Brandywine(), Tollemache()}));
  WriteTeamFile("BAYCITY4.DTA", Roster({Fenstanton(), JonathanPettibone(), Grint(), Threlkeld()}));
}

// The records after weeks 2 and 3 have been captured and updated: season sums of weeks 1-3,
// this week's figures those of week 3 (bench players' weekly figures 0).
std::vector<TestRecord> GreenMachineAfterWeekThree() {
  return Roster({
      WithRushing(WithPassing(Ashdown(), {103, 65, 781, 6, 2}, {38, 25, 301, 3, 1}), {9, 18, 1},
                  {2, 9, 1}),
      WithReceiving(WithRushing(Quarrelby(), {45, 202, 3}, {18, 97, 2}), {9, 67, 1}, {4, 30, 0}),
      WithRushing(WithReceiving(Villasenor(), {14, 199, 2}, {3, 40, 1}), {1, 7, 0}, {1, 7, 0}),
      WithReceiving(Ibanez(), {11, 132, 1}, {5, 63, 1}),
      JonPettibone(),
      WithReceiving(Hale(), {9, 94, 1}, {2, 18, 0}),
      WithSacks(Nettleship(), 3, 1.5),
      Marlowe(),
      WithInterceptions(Wrenfield(), {3, 1}, {2, 1}),
      WithRushing(Brandywine(), {15, 63, 1}, {0, 0, 0}),
      WithRushing(Tollemache(), {28, 127, 1}, {11, 52, 0}),
  });
}

std::vector<TestRecord> BayCityAfterWeekThree() {
  return Roster({
      WithPassing(Fenstanton(), {67, 37, 440, 3, 3}, {22, 12, 140, 2, 2}),
      JonathanPettibone(),  // Tabulon cannot tell him and Jon Pettibone apart: no line
      Grint(),
      WithReceiving(Threlkeld(), {13, 153, 1}, {6, 70, 0}),
  });
}

// --- runs ----------------------------------------------------------------------------------------

struct CaptureResult {
  int status = 0;
  std::string out;
  std::string err;
};

CaptureResult Capture(const CaptureOptions& options) {
  std::ostringstream out;
  std::ostringstream err;
  CaptureResult result;
  result.status = RunCapture(options, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

CaptureOptions CaptureOf(const std::string& csv, int week, const std::string& output) {
  CaptureOptions options;
  options.csv_paths = {csv};
  options.filter.week = week;
  options.output_path = output;
  return options;
}

// A whole update of the league in the working directory with `download`: the week offered, no
// pauses, the report printed to disk.
void Update(UpdateHarness& h, const std::string& download) {
  h.state = RunState{};
  h.Keys({UpdateKeys(download).UpdateAlone()});
  h.LoadOwners();
  h.RunWeek();
}

// The LAST,FIRST names of the update's problem players report.
std::vector<std::string> ProblemPlayers() {
  std::istringstream report(ReadFileText("problem.prn"));
  std::vector<std::string> names;
  int line = 0;
  for (std::string text; std::getline(report, text);) {
    // After the six heading lines, the week's line, a blank line and the columns' heading.
    if (++line > 9) names.push_back(text.substr(0, text.find(' ')));
  }
  return names;
}

// The statistics files of one generation.
struct FixtureFiles {
  std::vector<std::string> names;
};

void PrintTo(const FixtureFiles& files, std::ostream* out) { *out << files.names.front(); }

class CaptureThenUpdate : public ::testing::TestWithParam<FixtureFiles> {};

CaptureOptions CaptureOf(const FixtureFiles& files, int week, const std::string& output) {
  CaptureOptions options = CaptureOf("", week, output);
  options.csv_paths.clear();
  for (const std::string& name : files.names) {
    std::string path = kData;
    path += "/";
    options.csv_paths.push_back(path += name);
  }
  return options;
}

TEST_P(CaptureThenUpdate, EveryPlayerFoundGetsHisSeasonSumsAndTheWeeksFigures) {
  UpdateHarness h;
  WriteLeague();

  // Through week 2 Rex Tollemache played for Baltimore only: the commissioner confirms him.
  CaptureOptions options = CaptureOf(GetParam(), 2, "WEEK2.CAP");
  options.confirmations = {"tollemache,rex=T-12"};
  const CaptureResult week2 = Capture(options);
  EXPECT_EQ(week2.status, capture::kNeedsAttention) << week2.err;
  EXPECT_NE(week2.err.find("\nFound on another team:\n"
                           "  TOLLEMACHE,REX       RUNNING BACK     ATLANTA FALCONS        Green "
                           "Machine\n"
                           "      linked to Rex Tollemache (BAL, RB, T-12)\n"),
            std::string::npos)
      << week2.err;
  Update(h, "WEEK2.CAP");

  options = CaptureOf(GetParam(), 3, "WEEK3.CAP");
  options.report_path = "preflight.txt";
  const CaptureResult week3 = Capture(options);
  EXPECT_EQ(week3.status, capture::kNeedsAttention) << week3.err;
  EXPECT_EQ(week3.out, "");
  Update(h, "WEEK3.CAP");

  EXPECT_TRUE(TeamFileHolds("GREENMAC.DTA", GreenMachineAfterWeekThree()));
  EXPECT_TRUE(TeamFileHolds("BAYCITY4.DTA", BayCityAfterWeekThree()));

  const std::string report =
      "Week 3 of season 2026: 10 of 13 starters found.\n"
      "Checked against the league's figures through week 2: 11 players.\n"
      "\n"
      "Starters not found:\n"
      "  MARLOWE,GIDEON       LINEBACKER       DALLAS COWBOYS         Green Machine\n"
      "      no statistics this week: no player of his NFL team in the files fits him\n"
      "  GRINT,HOLLIS         DEFENSIVE BACK   CHICAGO BEARS          Bay City 49 ers\n"
      "      closest for CHICAGO BEARS:\n"
      "        --confirm \"GRINT,HOLLIS=T-17\"  Benedict Ruel (CHI, LB, T-17)\n"
      "        --confirm \"GRINT,HOLLIS=T-16\"  Amos Quibble (CHI, S, T-16)\n"
      "\n"
      "Not written:\n"
      "  PETTIBONE,JON        WIDE RECEIVER    DALLAS COWBOYS         Green Machine\n"
      "      Tabulon cannot tell him and PETTIBONE,JONATHAN (BENCH, Bay City 49 ers) of his NFL "
      "team apart; rename one in the game\n"
      "  PETTIBONE,JONATHAN   BENCH            DALLAS COWBOYS         Bay City 49 ers\n"
      "      Tabulon cannot tell him and PETTIBONE,JON (WIDE RECEIVER, Green Machine) of his NFL "
      "team apart; rename one in the game\n";
  EXPECT_EQ(week3.err, report);
  EXPECT_EQ(ReadFileText("preflight.txt"), report);
  // What the report told before the update is what the update found.
  EXPECT_EQ(ProblemPlayers(),
            (std::vector<std::string>{"PETTIBONE,JON", "MARLOWE,GIDEON", "GRINT,HOLLIS"}));
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, CaptureThenUpdate,
                         ::testing::Values(FixtureFiles{{"stats_player_week_2026.csv"}},
                                           FixtureFiles{{"player_stats_2026.csv",
                                                         "player_stats_def_2026.csv"}}),
                         [](const ::testing::TestParamInfo<FixtureFiles>& param) {
                           return param.index == 0 ? std::string("Newer")
                                                   : std::string("OlderTwoFiles");
                         });

TEST(Capture, WritesNoLineItCannotMakeRight) {
  UpdateHarness h;
  WriteOwners({"Green Machine"});
  WriteConfig(0);
  WriteTeamFile("GREENMAC.DTA",
                Roster({Player("Kit Ray", kWideReceiver, kFalcons),
                        // Cut to "Bo Teamsterwellingto": its line would read as a totals line.
                        Player("Bo Teamsterwellington", kTightEnd, kFalcons),
                        Player("Kit Ray", kBench, kGiants)}));
  WriteFile("stats.csv",
            "player_id,player_display_name,team,season,week,season_type,attempts,completions,"
            "passing_yards,passing_tds,interceptions,carries,rushing_yards,rushing_tds,"
            "receptions,receiving_yards,receiving_tds,def_interceptions,def_tds,def_sacks\n"
            "K1,Kit Ray,ATL,2026,1,REG,0,0,0,0,0,0,0,0,4,50,0,0,0,0\n"
            "K2,Kit Ray,ATL,2026,1,REG,0,0,0,0,0,0,0,0,1,9,0,0,0,0\n"
            "B1,Bo Teamsterwellington,ATL,2026,1,REG,0,0,0,0,0,0,0,0,2,20,0,0,0,0\n");
  const CaptureResult week1 = Capture(CaptureOf("stats.csv", 1, "WEEK1.CAP"));
  EXPECT_EQ(week1.status, capture::kNeedsAttention);
  EXPECT_EQ(week1.err,
            "Week 1 of season 2026: 0 of 2 starters found, 2 players to confirm.\n"
            "\n"
            "To confirm, not written:\n"
            "  RAY,KIT              WIDE RECEIVER    ATLANTA FALCONS        Green Machine\n"
            "      several players of ATLANTA FALCONS fit:\n"
            "        --confirm \"RAY,KIT/ATLANTA FALCONS=K1\"  Kit Ray (ATL, K1)\n"
            "        --confirm \"RAY,KIT/ATLANTA FALCONS=K2\"  Kit Ray (ATL, K2)\n"
            "  RAY,KIT              BENCH            NEW YORK GIANTS        Green Machine\n"
            "      players of his name play for other NFL teams only:\n"
            "        --confirm \"RAY,KIT/NEW YORK GIANTS=K1\"  Kit Ray (ATL, K1)\n"
            "        --confirm \"RAY,KIT/NEW YORK GIANTS=K2\"  Kit Ray (ATL, K2)\n"
            "\n"
            "Not written:\n"
            "  TEAMSTERWELLINGTO,BO TIGHT END        ATLANTA FALCONS        Green Machine\n"
            "      the update cannot read a line under this name\n");
  EXPECT_EQ(ReadFileText("WEEK1.CAP").find("RAY,KIT"), std::string::npos);
  EXPECT_EQ(ReadFileText("WEEK1.CAP").find("TEAMSTER"), std::string::npos);
}

TEST(Capture, ASectionLongerThanTheUpdatesWindowIsReadWhole) {
  UpdateHarness h;
  // Three league teams of 20 Falcons each, every one with receptions: 60 lines in one section.
  const std::vector<std::string> teams = {"Aces", "Bees", "Cogs"};
  WriteOwners(teams);
  WriteConfig(0);
  std::string csv =
      "player_display_name,team,season,week,season_type,attempts,completions,passing_yards,"
      "passing_tds,interceptions,carries,rushing_yards,rushing_tds,receptions,receiving_yards,"
      "receiving_tds,def_interceptions,def_tds,def_sacks\n";
  for (std::size_t t = 0; t < teams.size(); ++t) {
    std::vector<TestRecord> roster;
    for (int r = 0; r < kRosterPlaces; ++r) {
      const std::string name =
          std::string("Abe ") + static_cast<char>('A' + t) + static_cast<char>('a' + r);
      roster.push_back(Player(name, kWideReceiver, kFalcons));
      csv += name + ",ATL,2026,1,REG,0,0,0,0,0,0,0,0," + std::to_string(t * 20 + r + 1) +
             ",10,0,0,0,0\n";
    }
    WriteTeamFile(TeamFileName(teams[t]), roster);
  }
  WriteFile("stats.csv", csv);

  const CaptureResult week1 = Capture(CaptureOf("stats.csv", 1, "WEEK1.CAP"));
  EXPECT_EQ(week1.status, capture::kNothingToLookAt) << week1.err;
  Update(h, "WEEK1.CAP");

  for (std::size_t t = 0; t < teams.size(); ++t) {
    const std::vector<std::uint8_t> file = ReadFile(TeamFileName(teams[t]));
    for (std::size_t r = 0; r < kRosterPlaces; ++r) {
      const TestRecord record = TestRecord::FromBytes(file, r * kPlayerRecordLength);
      EXPECT_EQ(record.Show(PlayerField("SeasonRec")), std::to_string(t * 20 + r + 1))
          << teams[t] << " record " << r + 1;
    }
  }
  EXPECT_EQ(ProblemPlayers(), std::vector<std::string>{});
}

TEST(Capture, WithoutALeagueEveryPlayerIsWrittenUnderHisLatestTeam) {
  ScratchWorkDir dir;  // no owners.dta here
  WriteFile("stats.csv",
            "player_display_name,recent_team,season,week,season_type,attempts,completions,"
            "passing_yards,passing_tds,interceptions,carries,rushing_yards,rushing_tds,"
            "receptions,receiving_yards,receiving_tds,def_interceptions,def_tds,def_sacks\n"
            "Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1"
            "ez,NYG,2026,1,REG,0,0,0,0,0,0,0,0,4,50,0,0,0,0\n"
            "Odell Quayle Jr.,CAR,2026,1,REG,0,0,0,0,0,3,12,0,0,0,0,0,0,0\n"
            "Kit Ray,BAL,2026,1,REG,0,0,0,0,0,0,0,0,0,0,0,0,0,1.5\n"
            "Ned Idle,BAL,2026,1,REG,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
  CaptureResult plain = Capture(CaptureOf("stats.csv", 1, ""));
  EXPECT_EQ(plain.status, capture::kNothingToLookAt);
  EXPECT_NE(plain.out.find("NEW YORK GIANTS\r\n\r\nPASSING"), std::string::npos);
  EXPECT_NE(plain.out.find("\r\nIBANEZ,JOSE        4    50"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.err,
            "Week 1 of season 2026: 1 player written, no league.\n"
            "Left out 2 players of teams with no counterpart in the team table: CAR 1, BAL 1. "
            "Map them with --team ABBR=TEAM NAME.\n");

  CaptureOptions mapped = CaptureOf("stats.csv", 1, "");
  mapped.teams = {{"car", "Atlanta Falcons"}};
  plain = Capture(mapped);
  EXPECT_NE(plain.out.find("ATLANTA FALCONS\r\n\r\n"), std::string::npos);
  EXPECT_NE(plain.out.find("\r\nQUAYLE,ODELL       3    12"), std::string::npos) << plain.out;
}

// The league is only read: a league its user may not write (another user's folder, read-only
// media) is captured all the same.
TEST(Capture, ReadsALeagueItsUserMayNotWrite) {
  namespace fs = std::filesystem;
  UpdateHarness h;
  WriteLeague();
  const fs::perms read_only = fs::perms::owner_read | fs::perms::others_read;
  for (const auto& entry : fs::directory_iterator(h.dir.Path())) {
    fs::permissions(entry.path(), read_only);
  }
  fs::permissions(h.dir.Path(), read_only | fs::perms::owner_exec | fs::perms::others_exec);
  ScratchDir out;
  OpenToEveryone(out.Path());
  CaptureOptions options = CaptureOf(kData + "/stats_player_week_2026.csv", 3, out / "WEEK3.CAP");
  options.league_dir = h.dir.Path().string();
  EXPECT_TRUE(AsUnprivilegedUser([&] {
    const CaptureResult result = Capture(options);
    // The links it found cannot be kept in a directory it may not write, and it says so.
    return result.status == capture::kNeedsAttention &&
           result.err.starts_with("Week 3 of season 2026: 10 of 13 starters found.") &&
           result.err.find("  not written, the links above are not kept: cannot write ") !=
               std::string::npos &&
           ReadFileText(out / "WEEK3.CAP")
               .starts_with("TABULON-CAPTURE SEASON 2026 WEEK 3 REG\r\nATLANTA FALCONS\r\n");
  }));
  fs::permissions(h.dir.Path(), fs::perms::owner_all);
}

// The league is read first: a wrong --league is told before a statistics file is opened.
TEST(Capture, ALeagueNamedThatHoldsNoneIsBadInput) {
  ScratchWorkDir dir;
  CaptureOptions options = CaptureOf("no-such-file.csv", 3, "WEEK3.CAP");
  options.league_dir = dir.Path().string();
  const CaptureResult result = Capture(options);
  EXPECT_EQ(result.status, capture::kBadInput);
  EXPECT_EQ(result.err, "tabulon-capture: " + dir.Path().string() +
                            " holds no league: there is no owners.dta\n");
  EXPECT_FALSE(std::filesystem::exists("WEEK3.CAP"));
}

// The league's files and its register are opened as Tabulon opens the league's files: without
// waiting, and only as regular files. A FIFO, a device or a directory in a file's place is
// refused at once by name, with nothing written; an owners.dta that is a FIFO is a league that
// cannot be read, never no league at all.
TEST(Capture, ALeagueFileOrRegisterThatIsNoFileIsRefusedByName) {
  namespace fs = std::filesystem;
  const auto fifo = [](const char* name) {
    fs::remove(name);
    ASSERT_EQ(::mkfifo(name, 0644), 0) << name;
  };
  const auto directory = [](const char* name) {
    fs::remove(name);
    fs::create_directory(name);
  };
  const auto device = [](const char* name) {
    fs::remove(name);
    fs::create_symlink("/dev/null", name);
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    bool league_named;  // --league given, rather than the league found where the user stands
    std::string said;
  };
  const Case cases[] = {
      {"owners.dta, named", [&] { fifo("owners.dta"); }, true,
       "cannot be read: ./owners.dta is a FIFO, not a regular file"},
      {"owners.dta, where the user stands", [&] { fifo("owners.dta"); }, false,
       "the league in . cannot be read: ./owners.dta is a FIFO, not a regular file"},
      {"a team file", [&] { fifo("GREENMAC.DTA"); }, true,
       "./GREENMAC.DTA is a FIFO, not a regular file"},
      {"config.dta", [&] { directory("config.dta"); }, true,
       "./config.dta is a directory, not a regular file"},
      {"the register, a FIFO", [&] { fifo("tabulon-players.csv"); }, false,
       "tabulon-players.csv is a FIFO, not a regular file"},
      {"the register, a directory", [&] { directory("tabulon-players.csv"); }, false,
       "tabulon-players.csv is a directory, not a regular file"},
      {"the register, a device", [&] { device("tabulon-players.csv"); }, false,
       "tabulon-players.csv is a device, not a regular file"},
      // A name that holds a '/' is no file of the league's folder, wherever it would lead.
      {"a team name that is a path",
       [] {
         WriteOwners({"Green Machine", "/etc/pas"});
       },
       true,
       "the league in . cannot be read: the team name '/etc/pas' in owners.dta cannot be a file "
       "name"},
  };
  ForEachCase(cases, [&](const Case& c) {
    ScratchWorkDir dir;
    WriteLeague();
    c.make();
    CaptureOptions options = CaptureOf(kData + "/stats_player_week_2026.csv", 3, "WEEK3.CAP");
    options.league_dir = c.league_named ? "." : "";
    const CaptureResult result = Capture(options);
    EXPECT_EQ(result.status, capture::kBadInput) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists("WEEK3.CAP"));
  });
}

// --- the sample league and its statistics file ---------------------------------------------------

capture::SeasonTotals SampleTotals(int week) {
  std::ifstream in(std::string(TABULON_SAMPLE_DIR) + "/stats_player_week_2026.csv",
                   std::ios::binary);
  capture::SeasonFilter filter;
  filter.week = week;
  return capture::ReadSeasonTotals(in, filter);
}

// The figure a record holds for a sum, as the update stores it.
double Stored(capture::Stat stat, double sum) {
  return stat == capture::kSacks ? sum : std::nearbyint(sum);
}

// The sample's statistics file goes on where its league stopped: weeks 1 to 4 sum to the season
// totals its team files hold, so that capturing week 5 stores each player's own week-5 figures.
TEST(SampleStatistics, ContinueTheSampleLeague) {
  UpdateHarness h;
  CopyFiles(TABULON_SAMPLE_DIR, h.dir.Path());
  const capture::League league = capture::ReadLeague(".");
  const capture::SeasonTotals week4 = SampleTotals(4);
  const capture::LeagueMatch before =
      capture::MatchLeague(league.roster, week4, capture::Franchises(), {}, {});
  EXPECT_EQ(before.starters_found, 82);  // not the nickname, nor the player without statistics
  for (const capture::WrittenLine& written : before.written) {
    for (const std::size_t member : written.members) {
      const capture::Figures stored = capture::StoredSeason(league.roster[member].record);
      for (std::size_t stat = 0; stat < capture::kStatCount; ++stat) {
        EXPECT_EQ(Stored(static_cast<capture::Stat>(stat), written.line.figures[stat]),
                  stored[stat])
            << league.roster[member].record.Name << " statistic " << stat;
      }
    }
  }

  // Week 5, the nickname confirmed, then Tabulon's own update.
  CaptureOptions options =
      CaptureOf(std::string(TABULON_SAMPLE_DIR) + "/stats_player_week_2026.csv", 5, "WEEK5.CAP");
  options.confirmations = {"MCFARQUHAR,DELBERT=00-9000044"};
  const CaptureResult week5 = Capture(options);
  EXPECT_EQ(week5.status, capture::kNeedsAttention) << week5.err;  // one starter has no rows
  EXPECT_TRUE(week5.err.starts_with("Week 5 of season 2026: 83 of 84 starters found.\n"))
      << week5.err;
  Update(h, "WEEK5.CAP");
  EXPECT_EQ(ProblemPlayers(), std::vector<std::string>{"GREYTHORN,NOLAN"});

  const capture::SeasonTotals totals5 = SampleTotals(5);
  const capture::League after = capture::ReadLeague(".");
  const std::vector<capture::Link> links = capture::ReadRegister(".");
  int checked = 0;
  for (const capture::RosterPlayer& player : after.roster) {
    const capture::Figures season = capture::StoredSeason(player.record);
    const capture::Link* link = nullptr;
    for (const capture::Link& candidate : links) {
      if (candidate.name == player.record.Name) link = &candidate;
    }
    if (link == nullptr) continue;
    const auto id = [&](const capture::SeasonTotals& totals) -> capture::Figures {
      for (const capture::CsvPlayer& csv : totals.players) {
        if (csv.id == link->player_id) return csv.sums;
      }
      return {};
    };
    const capture::Figures through5 = id(totals5);
    const capture::Figures through4 = id(week4);
    // A bench player's week counts for nothing: the update stores his weekly figures as 0.
    const double starter = player.entry.Slot < kBenchSlot ? 1 : 0;
    EXPECT_EQ(season[capture::kRec], through5[capture::kRec]) << player.record.Name;
    EXPECT_EQ(player.record.WeekRec, starter * (through5[capture::kRec] - through4[capture::kRec]))
        << player.record.Name;
    EXPECT_EQ(season[capture::kRushYards], through5[capture::kRushYards]) << player.record.Name;
    EXPECT_EQ(player.record.WeekRushYards,
              starter * (through5[capture::kRushYards] - through4[capture::kRushYards]))
        << player.record.Name;
    EXPECT_EQ(season[capture::kSacks], through5[capture::kSacks]) << player.record.Name;
    ++checked;
  }
  EXPECT_EQ(checked, 89);
}

}  // namespace
}  // namespace tabulon::testing
