// Reading the weekly statistics file: the rows that count toward the season sums, who is one
// player, and both generations of column names.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/season_totals.hpp"

namespace tabulon::capture {
namespace {

// The data folder comes from the build as the TABULON_CAPTURE_DATA macro; the first test reads
// both files and expects the same players in the same order with equal sums, so they must hold the
// same season under the two column namings.
const std::string kData = TABULON_CAPTURE_DATA;
const std::string kNewer = kData + "/stats_player_week_2026.csv";
const std::string kOlder = kData + "/player_stats_2026.csv";

// Rows of weeks 1 to `week`, of the season and types given.
SeasonFilter Through(int week, std::optional<int> season = std::nullopt, bool postseason = false) {
  // A season of std::nullopt puts no season in the filter, and the reader then gives the file's
  // own season: Through(3) on the newer file comes back with season 2026. Through(3, 2025) on the
  // same file gives no players at all.
  SeasonFilter filter;
  filter.week = week;
  filter.season = season;
  filter.postseason = postseason;
  return filter;
}

SeasonTotals ReadFile(const std::string& path, const SeasonFilter& filter) {
  // Binary mode hands the reader the stored bytes, line endings included, so it meets the files as
  // they are.
  std::ifstream in(path, std::ios::binary);
  return ReadSeasonTotals(in, filter);
}

SeasonTotals ReadText(const std::string& text, const SeasonFilter& filter) {
  // Feeds text built in the test to the same reader as the files, for cases the data files do not
  // hold, such as rows without an id column.
  std::istringstream in(text);
  return ReadSeasonTotals(in, filter);
}

const CsvPlayer* Find(const SeasonTotals& totals, const std::string& name,
                      const std::string& team = "") {
  // Gives the first player with the name, and also the team when one is given. It returns nullptr
  // when none matches, which is why most tests check with ASSERT_NE before reading the sums.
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
  // The columns follow kHeader: name, team, season, week, season type, attempts, then thirteen
  // zeros for the rest. With only attempts non-zero, the kPassAtt sum shows which rows were
  // counted.
  return name + "," + team + "," + season + "," + std::to_string(week) + "," + type + "," +
         std::to_string(attempts) + ",0,0,0,0,0,0,0,0,0,0,0,0,0\n";
}

// Players are compared index by index, so both readings must list them in the same order.
TEST(StatisticsFile, BothGenerationsOfColumnNamesGiveTheSameSums) {
  const SeasonTotals newer = ReadFile(kNewer, Through(3));
  const SeasonTotals older = ReadFile(kOlder, Through(3));
  ASSERT_EQ(newer.players.size(), older.players.size());
  EXPECT_EQ(newer.season, 2026);
  for (std::size_t i = 0; i < newer.players.size(); ++i) {
    SCOPED_TRACE(newer.players[i].name);
    EXPECT_EQ(older.players[i].id, newer.players[i].id);
    EXPECT_EQ(older.players[i].sums, newer.players[i].sums);
    EXPECT_EQ(older.players[i].teams, newer.players[i].teams);
  }
}

TEST(StatisticsFile, CountsRegularWeeksUpToTheWeekAsked) {
  struct Case {
    SeasonFilter filter;
    double attempts;  // Corwin Ashdown's: 30, 35, 38, 33 in weeks 1-4, 29 in a playoff game
  };
  // Traced from the attempts noted above: week 1 gives 30, weeks 1-3 give 30+35+38 = 103, week 4
  // brings it to 136. Going up to kLastWeek adds nothing, because the playoff row counts only with
  // postseason set, giving 136+29 = 165.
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
  EXPECT_TRUE(ReadFile(kNewer, Through(3, 2025)).players.empty());
}

TEST(StatisticsFile, EmptyAndNotAvailableCellsAreNothing) {
  // Postseason is included here so that the playoff row with its empty rushing cell is read too.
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
  // 28 is his sum over weeks 1-3 under one id, whichever team a row names.
  EXPECT_EQ(rex->sums[kRushAtt], 28);
  EXPECT_EQ(rex->team, "ATL");  // week 3, although his week-1 and week-2 rows come later
  EXPECT_EQ(rex->teams, (std::vector<std::string>{"ATL", "BAL"}));

  // Namesakes with ids of their own stay apart.
  int hales = 0;
  for (const CsvPlayer& player : totals.players) hales += player.name == "Marcus Hale";
  EXPECT_EQ(hales, 2);
}

TEST(StatisticsFile, WithoutIdsNameAndTeamTellPlayersApart) {
  // With no id column, a row's player is its name and team. Dallas gets 10 in week 1 and 5 in week
  // 2, so 15, while New York keeps its 20.
  const SeasonTotals totals =
      ReadText(std::string(kHeader) + Row("Sam Lee", "DAL", 1, 10) + Row("Sam Lee", "NYG", 1, 20) +
                   Row("Sam Lee", "DAL", 2, 5),
               Through(2));
  ASSERT_EQ(totals.players.size(), 2u);
  EXPECT_EQ(Find(totals, "Sam Lee", "DAL")->sums[kPassAtt], 15);
  EXPECT_EQ(Find(totals, "Sam Lee", "NYG")->sums[kPassAtt], 20);
}

TEST(StatisticsFile, TheShortNameStandsInForAMissingDisplayName) {
  // kHeader + 20 skips "player_display_name," and keeps "team,...", so the header reads
  // "player_name,player_display_name,team,...". Each row is then prefixed with its short name:
  // S.Lee has an empty display name and K.Ray has "Kit Ray".
  const std::string header = std::string("player_name,player_display_name,") + (kHeader + 20);
  const SeasonTotals with_both =
      ReadText(header + "S.Lee," + Row("", "DAL", 1, 10) + "K.Ray," + Row("Kit Ray", "DAL", 1, 3),
               Through(1));
  ASSERT_EQ(with_both.players.size(), 2u);
  EXPECT_EQ(with_both.players[0].name, "S.Lee");
  EXPECT_EQ(with_both.players[1].name, "Kit Ray");

  // kHeader + 19 skips "player_display_name" but keeps the comma that follows it, so "player_name"
  // takes its place and there is no display-name column at all.
  const std::string only_short = "player_name" + std::string(kHeader + 19);
  EXPECT_EQ(ReadText(only_short + Row("S.Lee", "DAL", 1, 10), Through(1)).players[0].name, "S.Lee");
}

}  // namespace
}  // namespace tabulon::capture
