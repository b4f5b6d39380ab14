// Reading the weekly statistics file: the rows that count toward the season sums, who is one
// player, both generations of column names, and every kind of bad file refused with nothing
// written, a large one among them read without holding it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture_run.hpp"
#include "capture/reading/season_totals.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/peak_memory.hpp"
#include "tests/support/sanitizers.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::capture {
namespace {

using tabulon::testing::ForEachCase;
using tabulon::testing::ReadFileText;
using tabulon::testing::ResetPeakMemory;
using tabulon::testing::ScratchDir;
using tabulon::testing::StatusKibibytes;
using tabulon::testing::WriteFile;

// TABULON_CAPTURE_DATA is a macro naming the directory of the sample files: the newer generation's
// one weekly file and the older generation's offence and defence files.
const std::string kData = TABULON_CAPTURE_DATA;
const std::string kNewer = kData + "/stats_player_week_2026.csv";
const std::string kOlder = kData + "/player_stats_2026.csv";
const std::string kOlderDefence = kData + "/player_stats_def_2026.csv";

// Rows of weeks 1 to `week`, of the season and types given.
SeasonFilter Through(int week, std::optional<int> season = std::nullopt, bool postseason = false) {
  // With season left unset, rows of whichever season the file holds are taken, and a file holding
  // two seasons is refused; postseason adds the playoff rows to the regular weeks.
  SeasonFilter filter;
  filter.week = week;
  filter.season = season;
  filter.postseason = postseason;
  return filter;
}

SeasonTotals ReadFile(const std::string& path, const SeasonFilter& filter) {
  // Opened in binary mode, so CR LF line ends reach the reader as written.
  std::ifstream in(path, std::ios::binary);
  return ReadSeasonTotals(in, filter);
}

SeasonTotals ReadText(const std::string& text, const SeasonFilter& filter) {
  std::istringstream in(text);
  return ReadSeasonTotals(in, filter);
}

const CsvPlayer* Find(const SeasonTotals& totals, const std::string& name,
                      const std::string& team = "") {
  // Returns the first player of that name, and of that team when one is given, an empty team
  // matching any; returns nullptr when none matches. The pointer points into totals.players.
  for (const CsvPlayer& player : totals.players) {
    if (player.name == name && (team.empty() || player.team == team)) return &player;
  }
  return nullptr;
}

// The columns the reader needs, in the newer names, and a row for them.
constexpr char kHeader[] =
    "player_display_name,team,season,week,season_type,attempts,completions,passing_yards,"
    "passing_tds,passing_interceptions,carries,rushing_yards,rushing_tds,receptions,"
    "receiving_yards,receiving_tds,def_interceptions,def_tds,def_sacks\n";
std::string Row(const std::string& name, const std::string& team, int week, int attempts,
                const std::string& season = "2026", const std::string& type = "REG") {
  // Builds a row of kHeader's 19 columns with every figure 0 except attempts, the sixth. With a
  // seven-letter name and a three-letter team, the week starts at byte 7 + 1 + 3 + 1 + 4 + 1 = 17,
  // which the bad cases replace.
  return name + "," + team + "," + season + "," + std::to_string(week) + "," + type + "," +
         std::to_string(attempts) + ",0,0,0,0,0,0,0,0,0,0,0,0,0\n";
}

// Each way a figure is written sums to its value: whole, negative, with a fraction, blanks about
// it, a long run of digits, empty or NA.
TEST(StatisticsFile, EveryWayOfWritingAFigureSumsToItsValue) {
  const struct {
    const char* cell;
    double value;
  } cases[] = {
      {"7", 7},
      {"-3", -3},
      {"0.5", 0.5},
      {" 12 ", 12},
      {"007", 7},
      {"-0", 0},
      {"", 0},
      {"NA", 0},
      {"999999", 999999},
      {"1000000", 1e6},
      {"2.5e2", 250},
      {"-1.25", -1.25},
      {"123456.75", 123456.75},
  };
  ForEachCase(cases, [&](const auto& c) {
    // The cell is the twelfth field, under rushing_yards, after five identifying fields and six
    // zeros, and the row has 19 fields like the header.
    const std::string row =
        "Sam Lee,DAL,2026,1,REG,0,0,0,0,0,0," + std::string(c.cell) + ",0,0,0,0,0,0,0\n";
    const SeasonTotals totals = ReadText(kHeader + row, Through(1));
    ASSERT_EQ(totals.players.size(), 1u);
    // Exact comparison holds because each expected value is exactly a double. -0 reads as -0.0,
    // which equals 0, and 1000000 is the largest whole figure allowed, as the refused 1000001
    // shows.
    EXPECT_EQ(totals.players[0].sums[kRushYards], c.value);
  });
}

// The older generation's offence and defence files, read together, give what the newer file
// gives alone: the defence file has no season_type, and its weeks are the regular season's.
TEST(StatisticsFile, TheOlderGenerationsTwoFilesGiveTheNewerFilesSums) {
  const SeasonTotals newer = ReadFile(kNewer, Through(3));
  // One SeasonReader takes both older files through Read, which must return true for each, and
  // Finish then gives the combined totals.
  SeasonReader reader(Through(3));
  for (const std::string& path : {kOlder, kOlderDefence}) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(reader.Read(in));
  }
  const SeasonTotals older = reader.Finish();
  ASSERT_EQ(newer.players.size(), older.players.size());
  EXPECT_EQ(older.season, 2026);
  for (const CsvPlayer& player : newer.players) {
    SCOPED_TRACE(player.name);
    // Players are matched by id, so the check does not rest on the order in which each generation
    // lists them.
    const auto same = std::find_if(older.players.begin(), older.players.end(),
                                   [&](const CsvPlayer& other) { return other.id == player.id; });
    ASSERT_NE(same, older.players.end());
    EXPECT_EQ(same->sums, player.sums);
    EXPECT_EQ(same->teams, player.teams);
  }
  EXPECT_EQ(older.columns, newer.columns);
}

TEST(StatisticsFile, CountsRegularWeeksUpToTheWeekAsked) {
  struct Case {
    SeasonFilter filter;
    double attempts;  // Corwin Ashdown's: 30, 35, 38, 33 in weeks 1-4, 29 in a playoff game
  };
  // Traced from the attempts: 30 + 35 + 38 = 103 through week 3, and + 33 = 136 through week 4.
  // kLastWeek adds nothing more from the regular season, and with the postseason the playoff
  // game's 29 gives 165.
  const Case cases[] = {
      {Through(1), 30},
      {Through(3), 103},
      {Through(4), 136},
      {Through(kLastWeek), 136},
      {Through(kLastWeek, std::nullopt, true), 165},
      {Through(3, 2026), 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("week " + std::to_string(c.filter.week) +
                 (c.filter.postseason ? " with the postseason" : ""));
    const SeasonTotals totals = ReadFile(kNewer, c.filter);
    const CsvPlayer* ashdown = Find(totals, "Corwin Ashdown");
    ASSERT_NE(ashdown, nullptr);
    EXPECT_EQ(ashdown->sums[kPassAtt], c.attempts);
  }
  // The file holds only 2026 rows, so asking for 2025 leaves no player.
  EXPECT_TRUE(ReadFile(kNewer, Through(3, 2025)).players.empty());
}

// Week by week, as a league took them: the sums through any week up to the one asked, and a
// week's own figures, from both of the older generation's files.
TEST(StatisticsFile, KeepsEachPlayersWeeksWhenAsked) {
  SeasonFilter filter = Through(3);
  // by_week keeps each player's figures week by week beside the sums.
  filter.by_week = true;
  SeasonReader reader(filter);
  for (const std::string& path : {kOlder, kOlderDefence}) {
    std::ifstream in(path, std::ios::binary);
    reader.Read(in);
  }
  const SeasonTotals totals = reader.Finish();
  ASSERT_TRUE(totals.weekly.Kept());
  for (std::size_t p = 0; p < totals.players.size(); ++p) {
    // Through(p, week) sums weeks 1 to week for player p, so through the last week asked it must
    // equal the season sums.
    EXPECT_EQ(totals.weekly.Through(p, 3), totals.players[p].sums) << totals.players[p].name;
  }
  const auto place = [&](const std::string& name) {
    // Turns a found player into his index in totals.players, the index that weekly takes.
    return static_cast<std::size_t>(Find(totals, name) - totals.players.data());
  };
  const std::size_t ashdown = place("Corwin Ashdown");
  EXPECT_EQ(totals.weekly.Through(ashdown, 1)[kPassAtt], 30);
  // 30 in week 1 plus 35 in week 2.
  EXPECT_EQ(totals.weekly.Through(ashdown, 2)[kPassAtt], 65);
  ASSERT_NE(totals.weekly.Of(ashdown, 3), nullptr);
  EXPECT_EQ((*totals.weekly.Of(ashdown, 3))[kPassAtt], 38);
  EXPECT_EQ(totals.weekly.Of(ashdown, 4), nullptr);  // beyond the week asked
  // Marcus Hale of the Giants, a defender: his week is the defence file's.
  const CsvPlayer* giant = Find(totals, "Marcus Hale", "NYG");
  ASSERT_NE(giant, nullptr);
  // Found by team as well, since two players share the name.
  const WeekFigures* week3 =
      totals.weekly.Of(static_cast<std::size_t>(giant - totals.players.data()), 3);
  ASSERT_NE(week3, nullptr);
  EXPECT_EQ((*week3)[kDefInt], 1);

  EXPECT_FALSE(ReadFile(kNewer, Through(3)).weekly.Kept());  // only the sums, unless asked
}

TEST(StatisticsFile, EmptyAndNotAvailableCellsAreNothing) {
  // The postseason is included so that the playoff row, with its empty rushing attempts cell, is
  // among the rows summed.
  const SeasonTotals totals = ReadFile(kNewer, Through(kLastWeek, std::nullopt, true));
  const CsvPlayer* ashdown = Find(totals, "Corwin Ashdown");
  ASSERT_NE(ashdown, nullptr);
  EXPECT_EQ(ashdown->sums[kRushAtt], 10);  // the playoff row leaves it empty
  EXPECT_EQ(ashdown->sums[kSacks], 0);     // week 3 says NA
}

TEST(StatisticsFile, APlayerKeepsHisIdAcrossATradeAndIsOnHisLatestTeam) {
  const SeasonTotals totals = ReadFile(kNewer, Through(3));
  const CsvPlayer* rex = Find(totals, "Rex Tollemache");
  ASSERT_NE(rex, nullptr);
  // Rushing attempts of weeks 1 to 3 are summed across both teams under one id.
  EXPECT_EQ(rex->sums[kRushAtt], 28);
  EXPECT_EQ(rex->team, "ATL");  // week 3, although his week-1 and week-2 rows come later
  EXPECT_EQ(rex->teams, (std::vector<std::string>{"ATL", "BAL"}));

  // Namesakes with ids of their own stay apart.
  const auto hales =
      std::count_if(totals.players.begin(), totals.players.end(),
                    [](const CsvPlayer& player) { return player.name == "Marcus Hale"; });
  EXPECT_EQ(hales, 2);
}

TEST(StatisticsFile, WithoutIdsNameAndTeamTellPlayersApart) {
  // kHeader has no id column, so name and team make the key: the DAL rows sum to 10 + 5 = 15, and
  // the NYG row stays at 20.
  const SeasonTotals totals =
      ReadText(std::string(kHeader) + Row("Sam Lee", "DAL", 1, 10) + Row("Sam Lee", "NYG", 1, 20) +
                   Row("Sam Lee", "DAL", 2, 5),
               Through(2));
  ASSERT_EQ(totals.players.size(), 2u);
  EXPECT_EQ(Find(totals, "Sam Lee", "DAL")->sums[kPassAtt], 15);
  EXPECT_EQ(Find(totals, "Sam Lee", "NYG")->sums[kPassAtt], 20);
}

TEST(StatisticsFile, TheShortNameStandsInForAMissingDisplayName) {
  // kHeader + 20 skips "player_display_name," (19 letters and a comma), so the header begins
  // player_name,player_display_name,team.
  const std::string header = std::string("player_name,player_display_name,") + (kHeader + 20);
  const SeasonTotals with_both =
      ReadText(header + "S.Lee," + Row("", "DAL", 1, 10) + "K.Ray," + Row("Kit Ray", "DAL", 1, 3),
               Through(1));
  ASSERT_EQ(with_both.players.size(), 2u);
  EXPECT_EQ(with_both.players[0].name, "S.Lee");
  EXPECT_EQ(with_both.players[1].name, "Kit Ray");

  // kHeader + 19 begins at the comma after player_display_name, so only player_name names the
  // player here.
  const std::string only_short = "player_name" + std::string(kHeader + 19);
  EXPECT_EQ(ReadText(only_short + Row("S.Lee", "DAL", 1, 10), Through(1)).players[0].name, "S.Lee");
}

// --- bad files ---------------------------------------------------------------------------------

struct BadCase {
  const char* what;
  std::string csv;
  const char* message;  // a part of the message, after the file's name
};

std::string HeaderWithout(const std::string& column) {
  std::string header;
  // sizeof kHeader counts the NUL, so subtracting 2 drops both the NUL and the LF.
  std::istringstream names(std::string(kHeader, sizeof kHeader - 2));  // without the line end
  for (std::string name; std::getline(names, name, ',');) {
    // The names are joined back with commas, leaving out the one equal to column.
    if (name != column) header += (header.empty() ? "" : ",") + name;
  }
  return header + "\n";
}

// Runs a capture of `csv` into an existing download file, in a directory of its own.
struct BadRun {
  int status = 0;
  std::string err;
  std::string download;
  std::vector<std::string> files;
};

// WEEK2.CAP already holds last week's text, so a refused run must leave it as it was. download
// adds whatever went to out, so printing counts as writing too. files lists the directory sorted,
// which catches a report or any other file left behind.
BadRun RunOn(const std::string& csv_bytes, SeasonFilter filter = Through(2)) {
  ScratchDir dir;
  WriteFile(dir / "stats.csv", csv_bytes);
  WriteFile(dir / "WEEK2.CAP", "last week's file\r\n");
  CaptureOptions options;
  options.csv_paths = {dir / "stats.csv"};
  options.output_path = dir / "WEEK2.CAP";
  options.report_path = dir / "report.txt";
  options.filter = filter;
  std::ostringstream out;
  std::ostringstream err;
  BadRun run;
  run.status = RunCapture(options, out, err);
  run.err = err.str();
  run.download = ReadFileText(dir / "WEEK2.CAP") + out.str();
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    run.files.push_back(entry.path().filename().string());
  }
  std::sort(run.files.begin(), run.files.end());
  return run;
}

TEST(StatisticsFile, ABadFileIsRefusedWithItsLineAndNothingIsWritten) {
  const std::string header = kHeader;
  const std::string good = Row("Sam Lee", "DAL", 1, 10);
  const BadCase cases[] = {
      {"missing column", HeaderWithout("week") + good, "the header has no column \"week\""},
      {"no statistics column", "player_display_name,team,season,week\nSam Lee,DAL,2026,1\n",
       "the header has none of the statistics columns"},
      {"missing column of two names", HeaderWithout("team") + good,
       "the header has no column \"team\" (or \"recent_team\")"},
      {"missing name column", HeaderWithout("player_display_name") + good,
       "the header has no column \"player_display_name\" (or \"player_name\")"},
      {"ragged row", header + good + "Kit Ray,DAL,2026,1,REG,3\n",
       "line 3: 6 fields where the header has 19"},
      {"non-numeric figure",
       header + good + "Kit Ray,DAL,2026,1,REG,12a,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 3: \"attempts\" holds \"12a\", which is not a number"},
      {"infinite figure", header + "Kit Ray,DAL,2026,1,REG,inf,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"inf\", which is not a number"},
      {"absurd figure", header + "Kit Ray,DAL,2026,1,REG,1e9,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"1e9\", which is too large: a week's figure lies between "
       "-1000000 and 1000000"},
      {"absurd whole figure", header + "Kit Ray,DAL,2026,1,REG,1000001,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"1000001\", which is too large"},
      {"nine nines", header + "Kit Ray,DAL,2026,1,REG,999999999,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"999999999\", which is too large"},
      {"absurd loss", header + "Kit Ray,DAL,2026,1,REG,-1e9,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"-1e9\", which is too large"},
      {"beyond any double", header + "Kit Ray,DAL,2026,1,REG,1e400,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"1e400\", which is too large"},
      {"too close to 0", header + "Kit Ray,DAL,2026,1,REG,1e-400,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"1e-400\", which is too close to 0 to be read"},
      {"a week beyond any number",
       header + Row("Kit Ray", "DAL", 1, 3).replace(17, 1, "99999999999"),
       "line 2: \"week\" holds \"99999999999\", which is too large"},
      {"a sign alone", header + "Kit Ray,DAL,2026,1,REG,-,0,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "line 2: \"attempts\" holds \"-\", which is not a number"},
      {"week not whole", header + Row("Kit Ray", "DAL", 1, 3).replace(17, 1, "1.5"),
       "line 2: \"week\" holds \"1.5\", which is not a whole number"},
      {"empty file", "", "the file is empty: it has no header row"},
      {"byte-order mark only", "\xEF\xBB\xBF", "the file is empty"},
      {"binary file", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
       "line 3: a NUL byte: this is not a text file"},
      {"NUL byte further on", header + good + std::string("Kit\0Ray", 7) + "\n",
       "line 3: a NUL byte"},
      {"binary file without NUL bytes",
       "\x7F"
       "ELF\x02\x01\x01\xFF\xFE\n\x90\x90",
       "the header has no column"},
      {"quote left open", header + good + "\"Kit Ray,DAL,2026\n",
       "line 3: a quoted field is not closed"},
      {"two seasons", header + good + Row("Kit Ray", "DAL", 1, 3, "2025"),
       "line 3: rows of seasons 2026 and 2025; choose one with --season"},
      {"one player twice in a week", header + good + Row("Sam Lee", "DAL", 1, 3),
       "line 3: a second row for Sam Lee in week 1"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BadRun run = RunOn(c.csv);
    EXPECT_EQ(run.status, kBadInput);
    // The message must follow the file's name and a colon.
    EXPECT_NE(run.err.find(std::string("stats.csv: ") + c.message), std::string::npos)
        << "input: " << ::testing::PrintToString(c.csv.substr(0, 300)) << "\nerror: " << run.err;
    EXPECT_EQ(run.download, "last week's file\r\n");
    // Only the two files present before the run remain: no report.txt and nothing else.
    EXPECT_EQ(run.files, (std::vector<std::string>{"WEEK2.CAP", "stats.csv"}));
  }
}

TEST(StatisticsFile, AMissingOrUnreadableFileIsRefused) {
  ScratchDir dir;
  CaptureOptions options;
  options.filter.week = 1;
  std::ostringstream out;
  std::ostringstream err;
  options.csv_paths = {dir / "nowhere.csv"};
  // A path that does not exist.
  EXPECT_EQ(RunCapture(options, out, err), kBadInput);
  options.csv_paths = {dir.Path().string()};
  // A path that is a directory; both messages go to the same err stream and are checked
  // afterwards.
  EXPECT_EQ(RunCapture(options, out, err), kBadInput);
  // Neither refusal prints anything.
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("cannot open " + (dir / "nowhere.csv")), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(dir.Path().string() + " is a directory"), std::string::npos)
      << err.str();
}

// --- a large file ------------------------------------------------------------------------------

TEST(StatisticsFile, ALargeFileIsStreamedNotHeld) {
  ScratchDir dir;
  const std::string path = dir / "large.csv";
  long rows = 0;
  {
    std::ofstream out(path, std::ios::binary);
    // The player_id column comes first, so each row begins with an id from P0 to P2499.
    out << "player_id," << kHeader;
    const std::string padding = std::string(200, 'x');  // long names make a large file quickly
    for (int week = 1; week <= kLastWeek; ++week) {
      // kLastWeek weeks of 2500 players, each row carrying a name of over 200 bytes.
      for (int player = 0; player < 2500; ++player) {
        out << "P" << player << ","
            << Row("Player " + padding + std::to_string(player), "DAL", week, week);
        ++rows;
      }
    }
    out << "P1,Kit Ray,DAL,2026,1\n";  // a ragged last row: the file is read to its end, then
                                       // refused
  }
  const auto bytes = std::filesystem::file_size(path);
  // Over 12,000,000 bytes, so holding the file in memory would show in the peak measured.
  ASSERT_GT(bytes, 12'000'000u);

  // ResetPeakMemory tells whether the peak can be measured. The growth is the peak resident size
  // (VmHWM) after the run less the resident size (VmRSS) before it, both in KiB.
  const bool measured = ResetPeakMemory();
  const long resident_before = StatusKibibytes("VmRSS");
  const BadRun run = [&] {
    CaptureOptions options;
    options.csv_paths = {path};
    options.filter.week = kLastWeek;
    std::ostringstream out;
    std::ostringstream err;
    BadRun result;
    result.status = RunCapture(options, out, err);
    result.err = err.str();
    result.download = out.str();
    return result;
  }();
  const long peak_growth = StatusKibibytes("VmHWM") - resident_before;

  EXPECT_EQ(run.status, kBadInput);
  EXPECT_NE(run.err.find("line " + std::to_string(rows + 2) + ": 5 fields"), std::string::npos)
      << run.err;
  // The refused run prints nothing, although every earlier row was read.
  EXPECT_EQ(run.download, "");
  // The sanitizer's own bookkeeping grows with every allocation.
  if (measured && resident_before > 0 && !testing::kUnderAddressSanitizer) {
    // The sums of 2500 players are a small part of the file.
    EXPECT_LT(peak_growth * 1024, static_cast<long>(bytes / 3))
        << "peak memory grew by " << peak_growth << " KiB over a file of " << bytes << " bytes";
  }
}

}  // namespace
}  // namespace tabulon::capture
