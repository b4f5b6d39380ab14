// A correction of a week the league has taken, applied as what the corrected file changes: the
// league's week (season and weekly figures, never a bench player's week) and an older one
// (season figures only), a figure that would not fit, what the game changed since kept, a
// section the week as taken did not name, the same correction twice, a week the journal does not
// hold; the week's file made with its corrections in; the screens' message; and the undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "program/apply.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/week_files.hpp"

namespace tabulon::testing {
namespace {

void Applied(const std::string& file) {
  const RunOutcome outcome = ApplyWithoutScreen(ApplyRequest{.download = file});
  ASSERT_EQ(outcome.status, 0) << outcome.message;
}

const Totals kWeek1 = {10, 40, 6, 80, 1};
const Totals kWeek2 = {16, 70, 9, 101, 2};
// Week 1 republished: four carries and ten yards taken back from Hall.
const Totals kWeek1Corrected = {6, 30, 6, 80, 1};

// Alpha with weeks 1 and 2 applied, week 1's file giving `week1` (and week 2's, week 2's own
// rows added to it).
void TwoWeeks(const Totals& week1 = kWeek1) {
  WriteAlpha(0);
  WriteDownload("W1.CAP", WeekLines(week1, Stamp(1)));
  Totals week2 = week1;
  week2.carries += kWeek2.carries - kWeek1.carries;
  week2.rush_yards += kWeek2.rush_yards - kWeek1.rush_yards;
  week2.receptions += kWeek2.receptions - kWeek1.receptions;
  week2.rec_yards += kWeek2.rec_yards - kWeek1.rec_yards;
  week2.bench_carries += kWeek2.bench_carries - kWeek1.bench_carries;
  WriteDownload("W2.CAP", WeekLines(week2, Stamp(2)));
  Applied("W1.CAP");
  Applied("W2.CAP");
}

// A correction of `week` giving `totals`, with a rushing line of Jefferson's too when
// `jefferson_rushing` is not empty.
void WriteCorrection(const std::string& name, int week, const Totals& totals,
                     const std::string& jefferson_rushing = "") {
  std::vector<std::string> lines = WeekLines(totals, Stamp(week, true));
  if (!jefferson_rushing.empty()) {
    lines.insert(lines.end(), {"RUSHING          ATT  YDS  AVG  LG  TD",
                               PlayerLine("JEFFERSON,JUSTI", jefferson_rushing),
                               "TEAM              20   90  4.5  12   1"});
  }
  WriteDownload(name, lines);
}

struct CorrectionCase {
  const char* what;
  std::function<void()> arrange;  // the weeks taken, the correction, what changed since
  int status;
  std::string said;  // the line about the correction, or why it was refused
  std::vector<std::string> untouched;
  std::function<void()> corrected;  // the records as the correction leaves them
};

const CorrectionCase kCases[] = {
    {"the league's week: season and weekly figures, a bench player's season alone",
     [] {
       TwoWeeks();
       WriteCorrection("C.CAP", 2, {18, 75, 9, 101, 4});
     },
     0,
     "tabulon: week 2 corrected: 2 records, season totals and week 2's figures",
     {},
     [] {
       const PlayerRecord hall = AlphaRecord(kHall);
       EXPECT_EQ(hall.SeasonRushAtt, 18);
       EXPECT_EQ(hall.SeasonRushYards, 75);
       EXPECT_EQ(hall.WeekRushAtt, 8);
       EXPECT_EQ(hall.WeekRushYards, 35);
       const PlayerRecord bench = AlphaRecord(kBench);
       EXPECT_EQ(bench.SeasonRushAtt, 4);
       EXPECT_EQ(bench.WeekRushAtt, 0);
       EXPECT_EQ(AlphaRecord(kJefferson).SeasonRec, 9) << "no difference, no change";
     }},
    {"an older week: season figures alone, the later week's figures kept",
     [] {
       TwoWeeks();
       WriteCorrection("C.CAP", 1, kWeek1Corrected);
     },
     0,
     "tabulon: week 1 corrected: 1 record, season totals only",
     {},
     [] {
       const PlayerRecord hall = AlphaRecord(kHall);
       EXPECT_EQ(hall.SeasonRushAtt, 12);
       EXPECT_EQ(hall.SeasonRushYards, 60);
       EXPECT_EQ(hall.WeekRushAtt, 6);
       EXPECT_EQ(hall.WeekRushYards, 30);
     }},
    {"a figure that would not fit: that record left as it was",
     [] {
       TwoWeeks({10, 32700, 6, 80, 1});  // 32,730 rushing yards after week 2
       WriteCorrection("C.CAP", 1, {10, 32740, 7, 92, 1});
     },
     0,
     "tabulon: week 1 corrected: 1 record, season totals only",
     {"tabulon: HALL,BREECE of Alpha left as it was: the corrected rushing figures would not fit "
      "its fields"},
     [] {
       EXPECT_EQ(AlphaRecord(kHall).SeasonRushYards, 32730);
       const PlayerRecord jefferson = AlphaRecord(kJefferson);
       EXPECT_EQ(jefferson.SeasonRec, 10);
       EXPECT_EQ(jefferson.SeasonRecYards, 113);
     }},
    {"what the game and the commissioner changed since stays",
     [] {
       TwoWeeks();
       TeamFile file("ALPHA.DTA");
       PlayerRecord hall = file.Read(kHall);
       hall.SeasonRushAtt = 116;  // a hundred carries added by hand
       hall.SeasonRushTD = 5;
       hall.WeekTackles = 9;
       file.Write(kHall, hall);
       WriteCorrection("C.CAP", 1, kWeek1Corrected);
     },
     0,
     "tabulon: week 1 corrected: 1 record, season totals only",
     {},
     [] {
       const PlayerRecord hall = AlphaRecord(kHall);
       EXPECT_EQ(hall.SeasonRushAtt, 112);
       EXPECT_EQ(hall.SeasonRushYards, 60);
       EXPECT_EQ(hall.SeasonRushTD, 5);
       EXPECT_EQ(hall.WeekTackles, 9);
     }},
    {"a section the week as taken did not name: nothing to correct from",
     [] {
       TwoWeeks();
       WriteCorrection("C.CAP", 1, kWeek1Corrected, "2 11 5.5 8 0");
     },
     0,
     "tabulon: week 1 corrected: 1 record, season totals only",
     {"tabulon: JEFFERSON,JUSTIN of Alpha left as it was: week 1 as the league took it gave no "
      "rushing figures to correct"},
     [] {
       EXPECT_EQ(AlphaRecord(kHall).SeasonRushAtt, 12);
       EXPECT_EQ(AlphaRecord(kJefferson).SeasonRushAtt, 0);
     }},
    {"the same correction twice: the second changes nothing",
     [] {
       TwoWeeks();
       WriteCorrection("C.CAP", 1, kWeek1Corrected);
       Applied("C.CAP");
     },
     0,
     "tabulon: week 1 corrected: no record changed",
     {},
     [] { EXPECT_EQ(AlphaRecord(kHall).SeasonRushAtt, 12); }},
    {"a week applied before the league had a journal",
     [] {
       WriteAlpha(2);
       WriteCorrection("C.CAP", 1, kWeek1Corrected);
     },
     1,
     "tabulon: week 1 cannot be corrected: the journal in .tabulon holds no update of it (the "
     "week was applied before the journal was kept, or never applied); nothing was changed",
     {},
     [] {}},
};

TEST(Correction, ChangesTheLeagueByWhatTheCorrectedFileChanges) {
  ForEachCase(kCases, [](const CorrectionCase& c) {
    ScratchWorkDir dir;
    c.arrange();
    const LeagueBytes before = LeagueNow();
    const std::size_t entries = LeagueJournal().Entries().size();
    const RunOutcome outcome = ApplyWithoutScreen(ApplyRequest{.download = "C.CAP"});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(c.status == 0 ? outcome.applied : outcome.message, c.said);
    EXPECT_EQ(outcome.untouched, c.untouched);
    if (c.status != 0) {
      EXPECT_TRUE(SameLeague(LeagueNow(), before));
      EXPECT_EQ(LeagueJournal().Entries().size(), entries);
      return;
    }
    c.corrected();
    EXPECT_EQ(LeagueNow().at("config.dta"), before.at("config.dta")) << "the week stays";
    const std::vector<JournalEntry> standing = LeagueJournal().StandingEntries();
    EXPECT_EQ(standing.back().kind, EntryKind::kCorrection);
    EXPECT_EQ(standing.back().season, kSeason);
  });
}

// The capture writes a week's file with the corrections of earlier weeks in, and stamps it with
// them: applied after them, its weekly figures are that week's own rows.
TEST(Correction, AWeeksFileMadeWithItsCorrectionsInGivesTheWeeksOwnRows) {
  ScratchWorkDir dir;
  TwoWeeks();
  WriteCorrection("W1C.CAP", 1, kWeek1Corrected);
  // Week 3: Hall carries eight times for thirty yards.
  WriteDownload("W3.CAP", WeekLines({20, 90, 12, 140, 3}, Stamp(3, false, {Needed(1, "W1C.CAP")})));
  EXPECT_EQ(ApplyWithoutScreen(ApplyRequest{.download = "W3.CAP"}).status, 1);
  Applied("W1C.CAP");
  Applied("W3.CAP");
  const PlayerRecord hall = AlphaRecord(kHall);
  EXPECT_EQ(hall.SeasonRushAtt, 20);
  EXPECT_EQ(hall.WeekRushAtt, 8);
  EXPECT_EQ(hall.WeekRushYards, 30);
}

TEST(Correction, TheScreensSayWhatItChangedAndWhatItLeftBeforeTheGameOffer) {
  ScratchWorkDir dir;
  TwoWeeks({10, 32700, 6, 80, 1});
  WriteCorrection("C.CAP", 1, {10, 32740, 7, 92, 1});
  UpdateKeys keys("C.CAP");
  keys.AsCorrection();
  keys.report.clear();
  keys.game.clear();
  ProgramRun run;
  run.Keys(keys.All());
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the message, the stamp's week taken
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(









░░░░░░░░░░░░░░░░░░░░░░░░╔═════════════════════════════╗
░░░░░░░░░░░░░░░░░░░░░░░░║ Week 1 corrected: 1 record, ║
░░░░░░░░░░░░░░░░░░░░░░░░║ season totals only.         ║
░░░░░░░░░░░░░░░░░░░░░░░░║                             ║
░░░░░░░░░░░░░░░░░░░░░░░░║ Left as they were:          ║
░░░░░░░░░░░░░░░░░░░░░░░░║ HALL,BREECE: would not fit  ║
░░░░░░░░░░░░░░░░░░░░░░░░╚═════════════════════════════╝
)")));
}

// The game offer after a correction starts the game from where config.dta says: here its own
// disk, found on the PATH.
TEST(Correction, TheGameOfferAfterItStartsTheGameWhereTheLeagueSays) {
  ScratchWorkDir dir;
  TwoWeeks();
  WriteFile("config.dta", ConfigBytes(2, 1));  // the game runs from its own disk
  std::filesystem::create_directory("disk");
  WriteFile("disk/bnb", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions("disk/bnb", std::filesystem::perms::owner_all);
  const std::string path = (dir.Path() / "disk").string();
  const EnvironmentVariable game_disk("PATH", path);
  WriteCorrection("C.CAP", 1, kWeek1Corrected);
  UpdateKeys keys("C.CAP");
  keys.AsCorrection();
  keys.game = kEnter;  // YES
  const RunOutcome outcome = WholeUpdate(keys);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  ASSERT_TRUE(outcome.game);
  EXPECT_EQ(outcome.game->path, path + "/bnb");
}

// An undo takes back the last entry that stands, a correction as well as an update, from its own
// backups: the league as it was just before it, the game's changes made before it kept.
TEST(Correction, UndoTakesItBackFromItsOwnBackups) {
  ScratchWorkDir dir;
  TwoWeeks();
  const LeagueBytes after_week1 = [] {
    ScratchWorkDir elsewhere;
    WriteAlpha(0);
    WriteDownload("W1.CAP", WeekLines(kWeek1, Stamp(1)));
    Applied("W1.CAP");
    return LeagueNow();
  }();
  TeamFile file("ALPHA.DTA");
  PlayerRecord jefferson = file.Read(kJefferson);
  jefferson.WeekTackles = 7;  // the game played the week
  file.Write(kJefferson, jefferson);
  const LeagueBytes played = LeagueNow();
  WriteCorrection("C.CAP", 1, kWeek1Corrected);
  Applied("C.CAP");
  {
    ProgramRun run;
    EXPECT_THROW(run.Undo(), KeyScriptExhausted);  // at the question
    const std::string time = LeagueJournal().StandingEntries().back().time.substr(0, 16);
    EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(





░░░░░░░░░░░░░░░░░░╒══════════════════════════════════════════╕
░░░░░░░░░░░░░░░░░░│         Undo the last correction         │
░░░░░░░░░░░░░░░░░░│                                          │
░░░░░░░░░░░░░░░░░░│       Week 1 corrected, from C.CAP       │
░░░░░░░░░░░░░░░░░░│         applied )" + time + R"(         │
░░░░░░░░░░░░░░░░░░│                                          │
░░░░░░░░░░░░░░░░░░│    The league's files go back to what    │
░░░░░░░░░░░░░░░░░░│    they were before this correction.     │
░░░░░░░░░░░░░░░░░░╘══════════════════════════════════════════╛

░░░░░░░░░░░░░░░░░░░░░░░░░░╒═══════════════════════════╕
░░░░░░░░░░░░░░░░░░░░░░░░░░│ Undo week 1's correction? │
░░░░░░░░░░░░░░░░░░░░░░░░░░│                           │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╔══════╗       │
░░░░░░░░░░░░░░░░░░░░░░░░░░│      YES   ║  NO  ║       │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╚══════╝       │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘═══════════════════════════╛
)")));
  }
  {
    ProgramRun undo;
    undo.Keys(kYes);
    EXPECT_THROW(undo.Undo(), KeyScriptExhausted);  // at the message, the undo done
    EXPECT_NE(undo.Shown().find("║ Week 1's correction has been undone. ║"), std::string::npos)
        << undo.Shown();
  }  // the run's end lets the league go
  EXPECT_TRUE(SameLeague(LeagueNow(), played));
  ProgramRun week2;
  week2.Keys(kYes);
  week2.Keys(std::vector<int>{kAnyKey});
  EXPECT_EQ(week2.Undo().status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), after_week1)) << "then week 2 itself, the game's change too";
}

}  // namespace
}  // namespace tabulon::testing
