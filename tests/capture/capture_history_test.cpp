// Captures of a league whose journal holds the weeks Tabulon's own update took: the statistics
// published again with earlier weeks corrected give correction files, oldest first, each stamped
// with those it needs, and the week's own file stamped after them all; taken in that order by
// the league's history, as Tabulon takes them, they leave every week as the files now give it.
// An update left unfinished, or a journal that cannot be read, is told.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture_run.hpp"
#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/file_calls.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/update_keys.hpp"
#include "tests/update/screens/update_fixture.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/league_history.hpp"

namespace tabulon::testing {
namespace {

constexpr int kFalcons = 15;
constexpr int kBears = 16;
constexpr int kCowboys = 17;
constexpr int kQuarterback = 1;
constexpr int kRunningBack = 2;
constexpr int kDefensiveLine = 9;
constexpr int kBench = 15;
constexpr std::size_t kQuarrelby = 1;  // his place in the index
constexpr std::size_t kNettleship = 2;
constexpr std::size_t kRushing = static_cast<std::size_t>(DownloadSection::kRushing);
constexpr std::size_t kSacks = static_cast<std::size_t>(DownloadSection::kSacks);

void WriteLeague() {
  WriteOwners({"Green Machine"});
  WriteConfig(0);
  WriteTeamFile("GREENMAC.DTA", Roster({Player("Corwin Ashdown", kQuarterback, kFalcons),
                                        Player("Dorian Quarrelby", kRunningBack, kCowboys),
                                        Player("Ezra Nettleship", kDefensiveLine, kBears),
                                        Player("Silas Brandywine", kBench, kFalcons)}));
}

// A season of four weeks as published: Dorian Quarrelby's carries and Ezra Nettleship's sacks
// week by week (four yards a carry), the others the same every week.
struct Season {
  std::vector<int> carries = {10, 12, 9, 14};
  std::vector<double> sacks = {1, 1, 0.5, 2};
};

std::string Csv(const Season& season) {
  std::string csv =
      "player_id,player_display_name,position,team,season,week,season_type,attempts,"
      "completions,passing_yards,passing_tds,passing_interceptions,carries,rushing_yards,"
      "rushing_tds,receptions,receiving_yards,receiving_tds,def_interceptions,def_tds,def_sacks\n";
  for (int week = 1; week <= 4; ++week) {
    const auto w = static_cast<std::size_t>(week - 1);
    const std::string head = ",2026," + std::to_string(week) + ",REG,";
    csv += "T-01,Corwin Ashdown,QB,ATL" + head + "30,20,250,2,1,2,5,0,0,0,0,0,0,0\n";
    csv += "T-02,Dorian Quarrelby,RB,DAL" + head + "0,0,0,0,0," +
           std::to_string(season.carries[w]) + "," + std::to_string(4 * season.carries[w]) +
           ",0,1,9,0,0,0,0\n";
    std::ostringstream sacks;
    sacks << season.sacks[w];
    csv += "T-05,Ezra Nettleship,DL,CHI" + head + "0,0,0,0,0,0,0,0,0,0,0,0,0," + sacks.str() + "\n";
    csv += "T-07,Silas Brandywine,RB,ATL" + head + "0,0,0,0,0,5,20,0,0,0,0,0,0,0\n";
  }
  return csv;
}

struct Captured {
  int status = 0;
  std::string report;
};

Captured Capture(const std::string& csv, int week, const std::string& output) {
  capture::CaptureOptions options;
  options.csv_paths = {csv};
  options.filter.week = week;
  options.output_path = output;
  std::ostringstream out;
  std::ostringstream err;
  Captured captured;
  captured.status = capture::RunCapture(options, out, err);
  captured.report = err.str();
  return captured;
}

// Tabulon's own update of the week it offers, the league's next.
void Update(UpdateHarness& h, const std::string& download) {
  h.state = RunState{};
  h.Keys({UpdateKeys(download).UpdateAlone()});
  h.LoadOwners();
  h.RunWeek();
}

// Weeks 1 to `weeks` captured from the files as first published and taken by the update.
void TakeWeeks(UpdateHarness& h, int weeks) {
  WriteFile("published.csv", Csv(Season{}));
  for (int week = 1; week <= weeks; ++week) {
    const std::string file = "WEEK" + std::to_string(week) + ".CAP";
    ASSERT_EQ(Capture("published.csv", week, file).status, capture::kNothingToLookAt);
    Update(h, file);
  }
}

std::string FirstLine(const std::string& file) {
  const std::string text = ReadFileText(file);
  return text.substr(0, text.find("\r\n"));
}

std::string ShortDigestOf(const std::string& file) { return ShortDigest(DigestOfFile(file)); }

// What the league's history gives a week once the correction files are taken in order, as
// Tabulon applies them.
LeagueHistory HistoryAfter(const std::vector<std::pair<int, std::string>>& corrections) {
  const StarterIndex index = ReadStarterIndex(ReadOwners(), IndexAccess::kReadOnly);
  LeagueHistory history = LeagueHistory::Read(LeagueJournal(), index);
  for (const auto& [week, file] : corrections) {
    DownloadStream download(file);
    history.Correct(week, history.DifferencesOf(week, FiguresGiven(download, index)));
  }
  return history;
}

struct Case {
  const char* what;
  Season republished;
  int taken = 2;  // weeks the league took from the files as first published
  int week = 3;   // the week captured from the files as published again
  std::string output = "WEEK3.CAP";
  int status = capture::kNothingToLookAt;
  // The correction files written, by week, as the report names them.
  std::map<int, std::string> corrections = {};
  std::string stamp;  // the week's file's; {N} stands for the short digest of week N's correction
  std::vector<std::string> report = {};
};

std::string WithDigests(std::string text, const std::map<int, std::string>& corrections) {
  for (const auto& [week, file] : corrections) {
    const std::string mark = "{" + std::to_string(week) + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
      text.replace(at, mark.size(), ShortDigestOf(file));
    }
  }
  return text;
}

void RunCase(const Case& c) {
  UpdateHarness h;
  WriteLeague();
  TakeWeeks(h, c.taken);
  WriteFile("republished.csv", Csv(c.republished));
  std::filesystem::create_directories(std::filesystem::path(c.output).parent_path().empty()
                                          ? "."
                                          : std::filesystem::path(c.output).parent_path());
  const Captured captured = Capture("republished.csv", c.week, c.output);
  EXPECT_EQ(captured.status, c.status) << captured.report;
  for (const std::string& part : c.report) {
    EXPECT_NE(captured.report.find(WithDigests(part, c.corrections)), std::string::npos)
        << "no \"" << part << "\" in:\n"
        << captured.report;
  }
  EXPECT_EQ(FirstLine(c.output), WithDigests(c.stamp, c.corrections));

  // Each correction is stamped as one, after those before it.
  std::string after;
  std::vector<std::pair<int, std::string>> in_order;
  for (const auto& [week, file] : c.corrections) {
    ASSERT_TRUE(std::filesystem::exists(file)) << file << "\n" << captured.report;
    EXPECT_EQ(FirstLine(file), "TABULON-CAPTURE SEASON 2026 WEEK " + std::to_string(week) +
                                   " REG CORRECTION" + (after.empty() ? "" : " AFTER" + after));
    after += " " + std::to_string(week) + ":" + ShortDigestOf(file);
    in_order.emplace_back(week, file);
  }
  // Taken in order, they leave each week the league took as the files now give it.
  const LeagueHistory history = HistoryAfter(in_order);
  for (int week = 1; week <= c.taken && week < c.week; ++week) {
    double carries = 0;
    double sacks = 0;
    for (int w = 0; w < week; ++w) {
      carries += c.republished.carries[static_cast<std::size_t>(w)];
      sacks += c.republished.sacks[static_cast<std::size_t>(w)];
    }
    const EntryFigures& held = history.Week(week)[kQuarrelby];
    EXPECT_EQ((*held.sections[kRushing])[0], carries) << "week " << week;
    EXPECT_EQ((*history.Week(week)[kNettleship].sections[kSacks])[0], sacks) << "week " << week;
  }
}

TEST(CaptureWithHistory, CorrectsTheWeeksTheLeagueTookOldestFirst) {
  const Case cases[] = {
      {.what = "the files as the league took them: every match proven, nothing to correct",
       .republished = {},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 3 REG",
       .report = {"Week 3 of season 2026: 3 of 3 starters found.\n"
                  "Checked against the league's figures through week 2: 4 players.\n"}},
      {.what = "week 1 published again with carries taken back: its correction first",
       .republished = {.carries = {6, 12, 9, 14}},
       .status = capture::kNotToApplyYet,
       .corrections = {{1, "WEEK1-CORRECTION.CAP"}},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 3 REG AFTER 1:{1}",
       .report = {"Checked against the league's figures through week 2: 4 players.\n",
                  "\nCorrections of weeks the league has taken, whose rows the files now give "
                  "otherwise:\n"
                  "  week 1, WEEK1-CORRECTION.CAP:\n"
                  "  QUARRELBY,DORIAN     RUNNING BACK     DALLAS COWBOYS         Green Machine\n"
                  "      rushing attempts 10 to 6, rushing yards 40 to 24\n"
                  "Apply them first, in this order:\n"
                  "  tabulon --apply WEEK1-CORRECTION.CAP\n"
                  "  tabulon --apply WEEK3.CAP\n"}},
      {.what = "weeks 1 and 2 corrected: two files, the second after the first",
       .republished = {.carries = {6, 12, 9, 14}, .sacks = {1, 0.5, 0.5, 2}},
       .output = "captures/week3.txt",
       .status = capture::kNotToApplyYet,
       .corrections = {{1, "captures/WEEK1-CORRECTION.txt"}, {2, "captures/WEEK2-CORRECTION.txt"}},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 3 REG AFTER 1:{1} 2:{2}",
       .report = {"  week 2, captures/WEEK2-CORRECTION.txt:\n"
                  "  NETTLESHIP,EZRA      DEFENSIVE LINE   CHICAGO BEARS          Green Machine\n"
                  "      sacks 1 to 0.5\n",
                  "  tabulon --apply captures/WEEK1-CORRECTION.txt\n"
                  "  tabulon --apply captures/WEEK2-CORRECTION.txt\n"
                  "  tabulon --apply captures/week3.txt\n"}},
      {.what = "a carry moved from week 2 to week 1: both weeks corrected, the season as it was",
       .republished = {.carries = {11, 11, 9, 14}},
       .status = capture::kNotToApplyYet,
       .corrections = {{1, "WEEK1-CORRECTION.CAP"}, {2, "WEEK2-CORRECTION.CAP"}},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 3 REG AFTER 1:{1} 2:{2}",
       .report = {"  week 1, WEEK1-CORRECTION.CAP:\n"
                  "  QUARRELBY,DORIAN     RUNNING BACK     DALLAS COWBOYS         Green Machine\n"
                  "      rushing attempts 10 to 11, rushing yards 40 to 44\n"
                  "  week 2, WEEK2-CORRECTION.CAP:\n"
                  "  QUARRELBY,DORIAN     RUNNING BACK     DALLAS COWBOYS         Green Machine\n"
                  "      rushing attempts 12 to 11, rushing yards 48 to 44\n"}},
      {.what = "the league's own week published again: the week's file is its correction",
       .republished = {.sacks = {1, 0.5, 0.5, 2}},
       .week = 2,
       .output = "WEEK2.CAP",
       .status = capture::kNeedsAttention,
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 2 REG CORRECTION",
       .report = {"\nWhat the correction of week 2 changes in its rows:\n"
                  "  NETTLESHIP,EZRA      DEFENSIVE LINE   CHICAGO BEARS          Green Machine\n"
                  "      sacks 1 to 0.5\n"}},
      {.what = "the league's own week captured again after an earlier week changed",
       .republished = {.carries = {6, 12, 9, 14}},
       .week = 2,
       .output = "WEEK2.CAP",
       .status = capture::kNotToApplyYet,
       .corrections = {{1, "WEEK1-CORRECTION.CAP"}},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 2 REG CORRECTION AFTER 1:{1}"},
  };
  ForEachCase(cases, RunCase);
}

// An update cut short leaves the league half-written until Tabulon's next start puts it back:
// nothing is read from it, and nothing written.
TEST(CaptureWithHistory, AnUnfinishedUpdateIsRefused) {
  UpdateHarness h;
  WriteLeague();
  TakeWeeks(h, 1);
  {
    LeagueJournal journal;
    long holder = 0;
    ASSERT_TRUE(journal.Lock(holder));
    const UniqueFd file(OpenRegularFile("WEEK1.CAP", O_RDONLY));
    journal.Begin(
        EntryPlan{EntryKind::kUpdate, 2, DownloadFile{"WEEK1.CAP", DigestOfFile("WEEK1.CAP")}, "",
                  LeagueFilesToJournal(ReadOwners())},
        file.Get());
  }  // never completed
  const Captured captured = Capture("published.csv", 2, "WEEK2.CAP");
  EXPECT_EQ(captured.status, capture::kBadInput);
  EXPECT_EQ(captured.report,
            "tabulon-capture: the league has an update that did not finish: start Tabulon in it "
            "first, which puts it back\n");
  EXPECT_FALSE(std::filesystem::exists("WEEK2.CAP"));
}

// A kept file that is not what the journal recorded: the weeks are not checked against it, and
// the report says so.
TEST(CaptureWithHistory, AJournalThatCannotBeReadIsToldAndLeftAside) {
  UpdateHarness h;
  WriteLeague();
  TakeWeeks(h, 2);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kJournalDirectory)) {
    if (entry.path().filename() == kKeptDownloadName) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all);
      WriteFile(entry.path().string(), "not what was kept");
    }
  }
  WriteFile("republished.csv", Csv(Season{.carries = {6, 12, 9, 14}}));
  const Captured captured = Capture("republished.csv", 3, "WEEK3.CAP");
  EXPECT_EQ(captured.status, capture::kNeedsAttention) << captured.report;
  EXPECT_NE(captured.report.find("Warning: the league's journal cannot be read ("),
            std::string::npos)
      << captured.report;
  EXPECT_FALSE(std::filesystem::exists("WEEK1-CORRECTION.CAP"));
  // What the files give otherwise is still told, and which week's figures would take it.
  EXPECT_NE(
      captured.report.find(
          "      rushing attempts: 22 in the league, 18 in the files; rushing yards: 88, 72\n"),
      std::string::npos)
      << captured.report;
}

}  // namespace
}  // namespace tabulon::testing
