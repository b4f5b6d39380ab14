// The update with no screen (--apply) against the same update on the screens: the league files
// and the report byte for byte over the fixture leagues and generated ones, through corrections
// of the league's week and of older weeks; the refusals, failures and exit statuses of a run
// without a screen.
#include "program/apply.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "league/tables.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/support/cases.hpp"

namespace tabulon::testing {
namespace {

// Every file of the league's directory (the journal's folder aside), the report's date made
// "DATE": the two runs may straddle midnight.
LeagueBytes FolderNow() {
  LeagueBytes files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    std::vector<std::uint8_t> bytes = ReadFile(name);
    if (name == kProblemReportFile) {
      const std::string text = std::regex_replace(std::string(bytes.begin(), bytes.end()),
                                                  std::regex("update, [0-9-]+:"), "update, DATE:");
      bytes.assign(text.begin(), text.end());
    }
    files[name] = std::move(bytes);
  }
  return files;
}

::testing::AssertionResult SameFolder(const LeagueBytes& script, const LeagueBytes& screens) {
  if (script.size() != screens.size()) {
    return ::testing::AssertionFailure()
           << script.size() << " files without a screen, " << screens.size() << " on the screens";
  }
  for (const auto& [name, bytes] : screens) {
    if (!script.contains(name)) return ::testing::AssertionFailure() << name << " is missing";
    if (script.at(name) != bytes) return ::testing::AssertionFailure() << name << " differs";
  }
  return ::testing::AssertionSuccess();
}

// One week's update, as both runs are asked for it.
struct Step {
  std::string file;
  int week = 0;
  bool again = false;  // a week the league has taken: YES, or --replace, and it is corrected
};

// The same league in two folders, updated on the screens in one and without a screen in the
// other, step by step.
class TwoLeagues {
 public:
  template <typename Write>
  explicit TwoLeagues(Write write) {
    for (const ScratchDir* dir : {&screens_, &script_}) {
      const WorkingDirectory here(dir->Path());
      write();
    }
  }

  // Applies `step` both ways; both must apply it, say the same of it, and leave the same files.
  void Apply(const Step& step) {
    SCOPED_TRACE(step.file + " for week " + std::to_string(step.week));
    RunOutcome on_screens;
    {
      const WorkingDirectory here(screens_.Path());
      RunKeys keys;
      keys.file = Typed(step.file);
      keys.week = {key::kCtrlY};  // the week offered taken away, the step's typed
      for (const int key : Typed(std::to_string(step.week))) keys.week.push_back(key);
      keys.week.insert(keys.week.end(), {key::kEnter, key::kEnter});
      if (step.again) {
        keys.again = kYes;
        keys.AsCorrection();
      }
      on_screens = WholeUpdate(keys);
    }
    const WorkingDirectory here(script_.Path());
    const RunOutcome script = ApplyWithoutScreen(ApplyRequest{
        .download = step.file, .week = static_cast<float>(step.week), .replace = step.again});
    EXPECT_EQ(on_screens.status, 0) << on_screens.message;
    EXPECT_EQ(script.status, 0) << script.message;
    EXPECT_EQ(script.applied, on_screens.applied);
    EXPECT_EQ(script.untouched, on_screens.untouched);
    EXPECT_TRUE(SameFolder(FolderNow(), Screens()));
  }

  LeagueBytes Screens() const {
    const WorkingDirectory here(screens_.Path());
    return FolderNow();
  }
  // The league files the screens' run left (the same as the other's, once Apply has passed).
  LeagueBytes ScreensLeague() const { return LeagueNow(screens_.Path()); }

 private:
  ScratchDir screens_;
  ScratchDir script_;
};

// The fixture league after week.cap for week 5, worked out by hand from the week's lines, apart
// from the update: each figure a line gives is the season's, and the week's is what it adds to
// the season's before.
LeagueBytes FixtureAfterWeek5() {
  return {
      {"GREENMAC.DTA",
       TeamFileBytes(Roster({
           WithPassing(Player("Joe Passer", 1, kFalcons), {121, 75, 955, 6, 4},
                       {21, 75, 155, 6, 4}),
           WithReceiving(Player("Al Catcher", 5, kFalcons), {15, 201, 1}, {5, 201, 1}),
           WithRushing(Player("Ray Runner", 2, kCowboys), {75, 310, 2}, {15, 310, 2}),
       }))},
      {"BAYCITY4.DTA", TeamFileBytes(Roster({
                           WithSacks(Player("Sam Sacker", 9, kCowboys), 3.5, 1.5),
                           WithInterceptions(Player("Ike Picks", 13, kCowboys), {2, 1}, {1, 1}),
                       }))},
      {"config.dta", ConfigBytes(5)},
  };
}

TEST(ApplyWithoutScreen, WritesTheLeagueAsTheScreensDoThroughCorrectionsOfAnyWeek) {
  TwoLeagues leagues(WriteLeague);
  leagues.Apply({"week.cap", 5});
  // Not only the same both ways: a fault of the core would write the same wrong league in both.
  EXPECT_TRUE(SameLeague(leagues.ScreensLeague(), FixtureAfterWeek5()));
  leagues.Apply({"corrected.cap", 5, true});  // a correction of the league's week
  leagues.Apply({"next.cap", 6});
  leagues.Apply({"week.cap", 5, true});  // a correction of an older week: season totals only
}

TEST(ApplyWithoutScreen, WritesTheSampleLeagueAsTheScreensDo) {
  TwoLeagues leagues([] { CopyFiles(TABULON_SAMPLE_DIR); });
  leagues.Apply({"WEEK5.CAP", 5});
  leagues.Apply({"week5.cap", 5, true});
}

// --- generated leagues ----------------------------------------------------------------------

constexpr const char* kOwnerTeams[] = {
    "Green Machine", "Bay City 49 ers", "Blitz Brothers", "Fourth Down",
    "Hog Heaven",    "Sunday Grinders", "Red Raiders",    "Iron Men",
    "Night Owls",    "Lucky Sevens",    "Quarter Kings",  "Wild Cards",
};
constexpr const char* kFirstNames[] = {"Joe", "Al", "Ray", "Sam", "Ike", "Bo", "Lee", "Ty"};
// Last names that begin alike, so that a line's 15 name columns name several players.
constexpr const char* kLastNames[] = {"Passer", "Catcher",  "Runner",  "Sacker",       "Picks",
                                      "Smith",  "Smithers", "Johnson", "Johnsonville", "Brown"};
// The NFL teams of the generated players: the Falcons first in the file, and a few others.
constexpr int kNflTeams[] = {kAtlantaFalcons, 1, 2, 3, 17};

template <typename T, std::size_t N>
const T& AnyOf(std::mt19937& random, const T (&items)[N]) {
  return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// A player's line in a section: a name of the league (or of no one), random figures.
std::string SectionLine(std::mt19937& random, const std::string& name, int figures) {
  std::string stats;
  for (int i = 0; i < figures; ++i) {
    stats += (i == 0 ? "" : " ") + std::to_string(Between(random, 0, 400));
    if (Between(random, 0, 5) == 0) stats += ".5";  // half a sack, an average
  }
  return PlayerLine(name, stats);
}

// A download file for the generated league: each NFL team's block with its five sections, the
// league's players and strangers among their lines, in random order.
std::vector<std::string> GeneratedDownload(
    std::mt19937& random, const std::vector<std::pair<std::string, int>>& players) {
  struct Section {
    const char* header;
    int figures;
  };
  constexpr Section kSections[] = {
      {"PASSING          ATT CMP  PCT  YDS  AVG TD  LG INT", 8},
      {"RECEIVING         NO  YDS  AVG  LG  TD", 5},
      {"RUSHING          ATT  YDS  AVG  LG  TD", 5},
      {"SACKS             NO", 1},
      {"INTERCEPTIONS     NO  YDS  AVG  LG  TD", 5},
  };
  std::vector<std::string> lines = {"WEEKLY STATISTICS"};
  for (const int team : kNflTeams) {
    lines.push_back(TeamName(team));
    for (const Section& section : kSections) {
      lines.emplace_back(section.header);
      for (const auto& [name, nfl_team] : players) {
        if (nfl_team == team && Between(random, 0, 2) != 0) {
          lines.push_back(SectionLine(random, name, section.figures));
        }
      }
      if (Between(random, 0, 1) == 0) lines.push_back(SectionLine(random, "STRANGER,NO", 3));
      lines.push_back(SectionLine(random, "TEAM", section.figures));
    }
  }
  return lines;
}

// A league of 2 to 10 owners (owners.dta's last record is a team whatever it holds, so a league
// of 11 would have a team "open") with random rosters (bench players and empty places among them)
// and season figures, at week `week`, with the files week.cap, corrected.cap and next.cap.
void WriteGeneratedLeague(std::uint32_t seed, int week) {
  std::mt19937 random(seed);
  const int owners = Between(random, 2, 10);
  std::vector<std::string> teams(std::begin(kOwnerTeams), std::begin(kOwnerTeams) + owners);
  WriteOwners(teams);
  WriteConfig(static_cast<float>(week));
  std::vector<std::pair<std::string, int>> players;  // LAST,FIRST and NFL team
  for (const std::string& team : teams) {
    std::vector<TestRecord> roster;
    for (int place = Between(random, 0, 20); place > 0; --place) {
      if (Between(random, 0, 9) == 0) {
        roster.push_back(OpenPlace());
        continue;
      }
      const std::string first = AnyOf(random, kFirstNames);
      const std::string last = AnyOf(random, kLastNames);
      const int nfl_team = AnyOf(random, kNflTeams);
      roster.push_back(
          Player(std::string(first).append(" ").append(last), Between(random, 1, 15), nfl_team)
              .Set("SeasonPassAtt", Between(random, 0, 300))
              .Set("SeasonPassYards", Between(random, 0, 3000))
              .Set("SeasonRec", Between(random, 0, 60))
              .Set("SeasonRushAtt", Between(random, 0, 200))
              .Set("SeasonSacks", Between(random, 0, 12))
              .Set("SeasonDefInt", Between(random, 0, 6)));
      std::string key = std::string(last).append(",").append(first);
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      players.emplace_back(key, nfl_team);
    }
    WriteTeamFile(TeamFileName(team), Roster(roster));
  }
  WriteDownload("week.cap", GeneratedDownload(random, players));
  WriteDownload("corrected.cap", GeneratedDownload(random, players));
  WriteDownload("next.cap", GeneratedDownload(random, players));
}

TEST(ApplyWithoutScreen, WritesGeneratedLeaguesAsTheScreensDo) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int week = static_cast<int>(seed % 10) + 1;
    TwoLeagues leagues([&] { WriteGeneratedLeague(seed, week); });
    leagues.Apply({"week.cap", week + 1});
    leagues.Apply({"corrected.cap", week + 1, true});
    leagues.Apply({"next.cap", week + 2});
    leagues.Apply({"week.cap", week + 1, true});
    if (::testing::Test::HasFailure()) return;
  }
}

// --- what a run without a screen refuses, and how it ends --------------------------------------

RunOutcome Apply(const std::string& file, float week, bool replace = false) {
  return ApplyWithoutScreen(ApplyRequest{.download = file, .week = week, .replace = replace});
}

TEST(ApplyWithoutScreen, RefusesWhatTheScreensAskAboutUnlessItsOptionIsGiven) {
  const struct {
    const char* what;
    const char* file;
    float week;
    const char* message;
    bool ApplyRequest::*option;  // the option that says yes
  } cases[] = {
      {"the week applied again", "corrected.cap", 6,
       "tabulon: week 6 was already applied; nothing was changed; give --replace to apply this "
       "file as a correction of it",
       &ApplyRequest::replace},
      {"the file applied again, for the next week", "next.cap", 7,
       "tabulon: already applied for week 6; nothing was changed; give --same-file to apply it as "
       "week 7",
       &ApplyRequest::same_file},
      {"an earlier week's file, for the next week", "week.cap", 7,
       "tabulon: already applied for week 5; nothing was changed; give --same-file to apply it as "
       "week 7",
       &ApplyRequest::same_file},
      {"an older week", "corrected.cap", 5,
       "tabulon: week 5 is older than the league's week 6; nothing was changed; give --replace "
       "to apply it as a correction of week 5",
       &ApplyRequest::replace},
      {"a week past the next", "corrected.cap", 9,
       "tabulon: week 9 skips weeks 7 and 8 (the league's week is 6); nothing was changed; give "
       "--skip-weeks to apply it all the same",
       &ApplyRequest::skip_weeks},
  };
  ForEachCase(cases, [](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    ASSERT_EQ(Apply("week.cap", 5).status, 0);
    ASSERT_EQ(Apply("next.cap", 6).status, 0);
    const LeagueBytes before = FolderNow();
    if (c.option != &ApplyRequest::replace) {
      EXPECT_EQ(Apply(c.file, c.week, true).status, 1) << "--replace is no answer to it";
    }
    ApplyRequest request{.download = c.file, .week = c.week};
    const RunOutcome without = ApplyWithoutScreen(request);
    EXPECT_EQ(without.status, 1);
    EXPECT_EQ(without.message, c.message);
    EXPECT_EQ(without.applied, "");
    EXPECT_TRUE(SameFolder(FolderNow(), before));
    request.*c.option = true;
    const RunOutcome with = ApplyWithoutScreen(request);
    EXPECT_EQ(with.status, 0) << with.message;
    EXPECT_NE(with.applied, "");
  });
}

TEST(ApplyWithoutScreen, EndsAsTheScreensRunWouldWithTheLeagueAsItWas) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* file;
    int status;
    std::string message;  // its start
  } cases[] = {
      {"no download file", [] {}, "none.cap", 1,
       "tabulon: can't find the download file: looked for none.cap in "},
      {"no Falcons", [] { WriteDownload("week.cap", {"DALLAS COWBOYS"}); }, "week.cap", 1,
       "tabulon: can't find Atlanta Falcons in the first 400 lines of "},
      {"no team files", [] { std::filesystem::remove("GREENMAC.DTA"); }, "week.cap", 1,
       "tabulon: can't find the team data files: looked for GREENMAC.DTA in "},
      {"a team file that is a directory",
       [] {
         std::filesystem::remove("BAYCITY4.DTA");
         std::filesystem::create_directory("BAYCITY4.DTA");
       },
       "week.cap", 1, "tabulon: error 75 (PATH/FILE ACCESS ERROR): "},
  };
  ForEachCase(cases, [](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    c.arrange();
    const LeagueBytes before = FolderNow();
    const RunOutcome outcome = Apply(c.file, 5);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.message.starts_with(c.message)) << outcome.message;
    EXPECT_EQ(outcome.applied, "");
    EXPECT_TRUE(SameFolder(FolderNow(), before));
  });
}

TEST(ApplyWithoutScreen, LeavesALeagueThatAnotherTabulonHasAsItIs) {
  ScratchWorkDir dir;
  WriteLeague();
  LeagueJournal other;
  long holder = 0;
  ASSERT_TRUE(other.Lock(holder));
  const LeagueBytes before = FolderNow();
  const RunOutcome outcome = Apply("week.cap", 5);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.message.starts_with(
      "tabulon: this league is being updated by another Tabulon (process "))
      << outcome.message;
  EXPECT_TRUE(SameFolder(FolderNow(), before));
}

TEST(ApplyWithoutScreen, PutsBackWhatAnEarlierRunLeftAndSaysSo) {
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes untouched = LeagueNow();
  KillWeek5Halfway();
  const RunOutcome outcome = Apply("week.cap", 5);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(outcome.recovered,
            std::vector<std::string>{"tabulon: The last update did not finish: week 5, from "
                                     "week.cap. The league has been put back as it was before "
                                     "that update."});
  EXPECT_FALSE(SameLeague(LeagueNow(), untouched));  // and then updated
}

// A report that cannot be written is found before the update, which would otherwise stand
// with its report missing: nothing is written, and the same command with a report that can be
// written then applies the week.
TEST(ApplyWithoutScreen, AReportThatCannotBeWrittenIsRefusedBeforeTheUpdate) {
  const struct {
    const char* what;
    std::string report;
    std::string line;
  } cases[] = {
      {"a directory of the name", "report",
       "tabulon: the report cannot be written: error 75 (PATH/FILE ACCESS ERROR): report; "
       "nothing was changed"},
      {"a folder that is not there", "no/such/folder/week5.prn",
       "tabulon: the report cannot be written: error 76 (PATH NOT FOUND): "
       "no/such/folder; nothing was changed"},
  };
  ForEachCase(cases, [](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    std::filesystem::create_directory("report");
    const LeagueBytes untouched = LeagueNow();
    const RunOutcome outcome =
        ApplyWithoutScreen({.download = "week.cap", .week = 5, .report = c.report});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message, c.line);
    EXPECT_EQ(outcome.applied, "");
    EXPECT_TRUE(SameLeague(LeagueNow(), untouched));
    EXPECT_FALSE(std::filesystem::exists(kJournalDirectory)) << "the journal was begun";
    EXPECT_EQ(Apply("week.cap", 5).status, 0);  // nothing stood in its way
  });
}

// A correction cut short is said as the correction of its week, however it was begun: as one
// entry, or as earlier versions began it, an undo of the later week first.
TEST(ApplyWithoutScreen, SaysACorrectionThatDidNotFinishAsTheCorrectionOfItsWeek) {
  const struct {
    const char* what;
    void (*kill)();
    const char* from;  // the file the message names
  } cases[] = {
      {"a correction of week 5",
       [] {
         LeagueJournal killed;
         killed.Begin(EntryPlan{EntryKind::kCorrection,
                                5,
                                DownloadFile{"corrected.cap", DigestOfFile("corrected.cap")},
                                "",
                                {"GREENMAC.DTA", "BAYCITY4.DTA"}});
         WriteTeamFile("GREENMAC.DTA", Roster({}));
       },
       "corrected.cap"},
      {"an earlier version's late correction of week 5",
       [] {
         LeagueJournal killed;
         const std::vector<JournalEntry> standing = killed.StandingUpdates();
         killed.Begin(EntryPlan{EntryKind::kUndo, 6, standing[1].download, standing[1].id,
                                killed.FilesBefore(standing[1])});
         killed.RestoreBefore(standing[1]);
         killed.Join(EntryPlan{EntryKind::kUpdate, 5, standing[0].download, standing[0].id,
                               killed.FilesBefore(standing[0])});
         WriteTeamFile("GREENMAC.DTA", Roster({}));
       },
       "week.cap"},
  };
  ForEachCase(cases, [](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    ASSERT_EQ(Apply("week.cap", 5).status, 0);
    ASSERT_EQ(Apply("next.cap", 6).status, 0);
    const LeagueBytes week6 = LeagueNow();
    c.kill();
    // A file that is not there: the run ends once the league is put back.
    const RunOutcome outcome = Apply("missing.cap", 7);
    EXPECT_EQ(outcome.recovered,
              std::vector<std::string>{
                  "tabulon: The last correction did not finish: correction of week 5, from " +
                  std::string(c.from) +
                  ". The league has been put back as it was before that correction."});
    EXPECT_TRUE(SameLeague(LeagueNow(), week6));
  });
}

TEST(ApplyWithoutScreen, WritesTheReportWhereItIsToldEvenWhenEveryStarterWasUpdated) {
  ScratchWorkDir dir;
  WriteLeague();
  WriteFile(kProblemReportFile, "last week's report\r\n");
  const RunOutcome outcome =
      ApplyWithoutScreen({.download = "week.cap", .week = 5, .report = "week5.prn"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.applied, "tabulon: week 5 applied; every starter updated");
  EXPECT_EQ(ReadFile(kProblemReportFile).size(), 20u);  // problem.prn is not this run's
  EXPECT_NE(ReadFile("week5.prn").size(), 0u);
}

// A line far longer than any a download file holds is passed over whole, with a warning, even
// when it names a team: it must not move the scan into that team's block, nor be held in memory.
TEST(ApplyWithoutScreen, PassesOverALineTooLongForAnyDownloadFileWhateverItHolds) {
  ScratchWorkDir dir;
  WriteLeague();
  std::vector<std::string> lines = Capture(955);
  lines.insert(lines.begin() + 4, std::string(100'000, 'x') + " DALLAS COWBOYS");
  WriteDownload("long.cap", lines);
  const RunOutcome outcome = ApplyWithoutScreen({.download = "long.cap", .week = 5});
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(outcome.applied, "tabulon: week 5 applied; every starter updated")
      << "the Falcons' receiver is still found in their block";
  EXPECT_EQ(outcome.warnings,
            std::vector<std::string>{"tabulon: warning: line 5 of long.cap is longer than 64 KiB, "
                                     "far longer than a download file's: passed over whatever it "
                                     "holds"});
}

}  // namespace
}  // namespace tabulon::testing
