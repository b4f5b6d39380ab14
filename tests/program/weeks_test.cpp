// Which week a download file is applied for, with no screen (--apply) and on the screens alike:
// the stamp's week taken and another refused or asked about, the corrections a stamp needs,
// another season, weeks skipped, the very file of another week, a malformed stamp, and a file
// for a week the league has taken applied as a correction. What each says, writes and ends with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "platform/core/text.hpp"
#include "program/apply.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/week_files.hpp"

namespace tabulon::testing {
namespace {

void Applied(const std::string& file, float week = 0) {
  const RunOutcome outcome = ApplyWithoutScreen(ApplyRequest{.download = file, .week = week});
  ASSERT_EQ(outcome.status, 0) << outcome.message;
}

// Week 1 republished after week 2 was applied: four carries and ten yards taken back from Hall.
const Totals kWeek1 = {10, 40, 6, 80, 1};
const Totals kWeek1Corrected = {6, 30, 6, 80, 1};
const Totals kWeek2 = {16, 70, 9, 101, 2};
const Totals kWeek3 = {20, 90, 12, 140, 3};  // made with week 1's correction in

// Alpha with weeks 1 and 2 applied from files tabulon-capture stamped, and the files the cases
// give: week 1 corrected, with and without its stamp; week 3, which needs that correction; a
// week past the next; the next season's first week and a correction of it; a correction of a
// week not taken; week 2's statistics stamped for week 3 (no one played); a stamp in no form
// Tabulon reads.
void StampedWeeks() {
  WriteAlpha(0);
  WriteDownload("W1.CAP", WeekLines(kWeek1, Stamp(1)));
  WriteDownload("W2.CAP", WeekLines(kWeek2, Stamp(2)));
  Applied("W1.CAP");
  Applied("W2.CAP");
  WriteDownload("W1C.CAP", WeekLines(kWeek1Corrected, Stamp(1, true)));
  WriteDownload("W1C-PLAIN.CAP", WeekLines(kWeek1Corrected));
  WriteDownload("W3.CAP", WeekLines(kWeek3, Stamp(3, false, {Needed(1, "W1C.CAP")})));
  WriteDownload("W4.CAP", WeekLines({24, 100, 14, 160, 4}, Stamp(4)));
  WriteDownload("W7C.CAP", WeekLines({30, 120, 20, 200, 5}, Stamp(7, true)));
  WriteDownload("NEXT-SEASON.CAP", WeekLines({3, 9, 1, 12, 0}, Stamp(1, false, {}, 2027)));
  WriteDownload("NEXT-SEASON-C.CAP", WeekLines({3, 9, 1, 12, 0}, Stamp(1, true, {}, 2027)));
  WriteDownload("W3-SAME.CAP", WeekLines(kWeek2, Stamp(3)));
  WriteDownload("BAD.CAP", WeekLines(kWeek3, "TABULON-CAPTURE SEASON 26 WEEK 3 REG"));
}

// Alpha with weeks 1 and 2 applied from files without a stamp, and week 5's file.
void PlainWeeks() {
  WriteAlpha(0);
  WriteDownload("P1.CAP", WeekLines(kWeek1));
  WriteDownload("P2.CAP", WeekLines(kWeek2));
  Applied("P1.CAP", 1);
  Applied("P2.CAP", 2);
  WriteDownload("P5.CAP", WeekLines({30, 120, 20, 200, 5}));
}

// Hall after week 1's correction: his season without the four carries, his weekly figures week
// 2's own, the league still at week 2.
void Week1Corrected() {
  const PlayerRecord hall = AlphaRecord(kHall);
  EXPECT_EQ(hall.SeasonRushAtt, 12);
  EXPECT_EQ(hall.SeasonRushYards, 60);
  EXPECT_EQ(hall.WeekRushAtt, 6);
  EXPECT_EQ(hall.WeekRushYards, 30);
  EXPECT_EQ(ConfigFile(RecordFile::Access::kReadOnly).Read().WeekOfPlay, 2);
}

// The same statistics for the next week: the season stays, the week's figures are none.
void NobodyPlayed() {
  const PlayerRecord hall = AlphaRecord(kHall);
  EXPECT_EQ(hall.SeasonRushAtt, 16);
  EXPECT_EQ(hall.WeekRushAtt, 0);
  EXPECT_EQ(ConfigFile(RecordFile::Access::kReadOnly).Read().WeekOfPlay, 3);
}

// The next season begun: week 1 stored, the update's entry naming its season.
void NewSeasonBegun() {
  EXPECT_EQ(ConfigFile(RecordFile::Access::kReadOnly).Read().WeekOfPlay, 1);
  const std::vector<JournalEntry> standing = LeagueJournal().StandingEntries();
  EXPECT_EQ(standing.back().kind, EntryKind::kUpdate);
  EXPECT_EQ(standing.back().season, 2027);
  EXPECT_EQ(standing.front().season, kSeason);
}

void Nothing() {}

struct WeekCase {
  const char* what;
  void (*arrange)();
  std::string file;
  float week;  // --week, and typed on the screens; 0 for none: the week offered is taken
  // --apply with no option: its status and its line (what was applied, or why not).
  int status;
  std::string said;
  // On the screens: the question, or the message of a refusal that no answer changes; nothing
  // when the file is applied with no question.
  std::string line1;
  std::string line2;
  bool ApplyRequest::*option;  // what says yes to the question with no screen
  std::string applied;         // what YES applies, as --apply with the option says it
  bool correction = false;     // what is applied is a correction: no pauses, no report
  void (*written)() = Nothing;
};

// The short digest of week 1's correction, which a line names.
std::string WithDigest(std::string text) {
  const std::string mark = "<W1C>";
  const std::size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), Needed(1, "W1C.CAP").digest);
  return text;
}

const WeekCase kCases[] = {
    {"a corrected week 1 after week 2, stamped as a correction", StampedWeeks, "W1C.CAP", 0, 0,
     "tabulon: week 1 corrected: 1 record, season totals only", "", "", nullptr, "", true,
     Week1Corrected},
    {"the same correction without a stamp", StampedWeeks, "W1C-PLAIN.CAP", 1, 1,
     "tabulon: week 1 is older than the league's week 2; nothing was changed; give --replace to "
     "apply it as a correction of week 1",
     "Week 1 is older than the league's week 2", "Apply it as a correction?",
     &ApplyRequest::replace, "tabulon: week 1 corrected: 1 record, season totals only", true,
     Week1Corrected},
    {"week 2 captured again: the stamp's week is offered", StampedWeeks, "W2.CAP", 0, 1,
     "tabulon: week 2 was already applied; nothing was changed; give --replace to apply this "
     "file as a correction of it",
     "Week 2 was already applied", "Apply this file in its place?", &ApplyRequest::replace,
     "tabulon: week 2 corrected: no record changed", true},
    {"the week's file before the correction it needs", StampedWeeks, "W3.CAP", 0, 1,
     "tabulon: W3.CAP needs the correction of week 1 (<W1C>) applied first; nothing was changed",
     "This file needs the correction", "of week 1 applied first.", nullptr, ""},
    {"a week past the next", StampedWeeks, "W4.CAP", 0, 1,
     "tabulon: week 4 skips week 3 (the league's week is 2); nothing was changed; give "
     "--skip-weeks to apply it all the same",
     "Week 4 skips week 3", "Apply it anyway?", &ApplyRequest::skip_weeks,
     "tabulon: week 4 applied; every starter updated"},
    {"another week than the stamp's", StampedWeeks, "W4.CAP", 3, 1,
     "tabulon: W4.CAP is stamped for week 4, not week 3; nothing was changed (leave out --week to "
     "apply it for week 4)",
     "The file is for week 4.", "Apply it as week 3?", nullptr,
     "tabulon: week 3 applied; every starter updated"},
    {"another season", StampedWeeks, "NEXT-SEASON.CAP", 0, 1,
     "tabulon: NEXT-SEASON.CAP is for season 2027, the league's updates for 2026; nothing was "
     "changed; give --new-season to begin that season with it",
     "The file is for season 2027,", "the league's updates for 2026. Go on?",
     &ApplyRequest::new_season, "tabulon: week 1 applied; every starter updated", false,
     NewSeasonBegun},
    {"a correction of a week the league has not taken", StampedWeeks, "W7C.CAP", 0, 1,
     "tabulon: W7C.CAP is a correction of week 7, a week the league has not taken (its week is "
     "2); nothing was changed",
     "This file corrects week 7,", "a week the league has not taken.", nullptr, ""},
    {"a correction of another season", StampedWeeks, "NEXT-SEASON-C.CAP", 0, 1,
     "tabulon: NEXT-SEASON-C.CAP is a correction of week 1 of season 2027, a season the league "
     "has not taken (its updates are for 2026); nothing was changed",
     "This file corrects week 1 of 2027,", "a season the league has not taken.", nullptr, ""},
    {"week 2's statistics stamped for week 3", StampedWeeks, "W3-SAME.CAP", 0, 0,
     "tabulon: week 3 applied; every starter updated", "", "", nullptr, "", false, NobodyPlayed},
    {"week 2's very file again for week 3", PlainWeeks, "P2.CAP", 3, 1,
     "tabulon: already applied for week 2; nothing was changed; give --same-file to apply it as "
     "week 3",
     "Already applied for week 2", "Apply it as week 3?", &ApplyRequest::same_file,
     "tabulon: week 3 applied; every starter updated", false, NobodyPlayed},
    {"a file without a stamp for a week past the next", PlainWeeks, "P5.CAP", 5, 1,
     "tabulon: week 5 skips weeks 3 and 4 (the league's week is 2); nothing was changed; give "
     "--skip-weeks to apply it all the same",
     "Week 5 skips weeks 3 and 4", "Apply it anyway?", &ApplyRequest::skip_weeks,
     "tabulon: week 5 applied; every starter updated"},
};

// The keys of a run of `c` up to the first answer after the week's: the title, the file, the
// week typed or the one offered, confirmed.
UpdateKeys KeysOf(const WeekCase& c) {
  UpdateKeys keys(c.file);
  if (c.week != 0) {
    keys.week = {key::kCtrlY};
    for (const int key : Typed(ShownWeek(c.week))) keys.week.push_back(key);
    keys.week.insert(keys.week.end(), {key::kEnter, key::kEnter});
  }
  return keys;
}

// The screens up to the question (or the message), then NO (or any key): the file prompt again,
// given up. The league is left as it was.
void ScreensAskThenNo(const WeekCase& c) {
  const LeagueBytes before = LeagueNow();
  {
    ProgramRun run;
    run.Keys(KeysOf(c).ToWeek());
    EXPECT_THROW(run.Update(), KeyScriptExhausted);
    EXPECT_NE(run.Shown().find(" " + c.line1 + " "), std::string::npos) << run.Shown();
    EXPECT_NE(run.Shown().find(" " + c.line2 + " "), std::string::npos) << run.Shown();
  }
  ProgramRun run;
  run.Keys(KeysOf(c).ToWeek());
  run.Keys(std::vector<int>{key::kEnter, key::kCtrlY});  // NO, first; the file prompt again
  run.Keys(Typed("none.cap"));
  run.Keys(std::vector<int>{key::kEnter, key::kRight, key::kEnter});  // given up
  EXPECT_EQ(run.Update().status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), before));
}

// The screens with YES to the question, if one is asked: what is applied and said.
RunOutcome ScreensApply(const WeekCase& c) {
  UpdateKeys keys = KeysOf(c);
  if (!c.line1.empty()) keys.again = kYes;
  if (c.correction) keys.AsCorrection();
  return WholeUpdate(keys);
}

TEST(RightWeek, EachFileIsAppliedForItsWeekOrAskedAboutOrRefusedWithAndWithoutAScreen) {
  ForEachCase(kCases, [](const WeekCase& c) {
    ScratchDir script_dir;
    ScratchDir screens_dir;
    LeagueBytes script_league;
    {
      const WorkingDirectory here(script_dir.Path());
      c.arrange();
      const LeagueBytes before = LeagueNow();
      const std::size_t entries = LeagueJournal().Entries().size();
      ApplyRequest request{.download = c.file, .week = c.week};
      const RunOutcome plain = ApplyWithoutScreen(request);
      EXPECT_EQ(plain.status, c.status);
      EXPECT_EQ(c.status == 0 ? plain.applied : plain.message, WithDigest(c.said));
      if (c.status != 0) {
        EXPECT_TRUE(SameLeague(LeagueNow(), before));
        EXPECT_EQ(LeagueJournal().Entries().size(), entries) << "no entry begun";
      }
      if (c.option != nullptr) {
        request.*c.option = true;
        const RunOutcome told = ApplyWithoutScreen(request);
        EXPECT_EQ(told.status, 0) << told.message;
        EXPECT_EQ(told.applied, c.applied);
      }
      if (c.status == 0 || c.option != nullptr) c.written();
      script_league = LeagueNow();
    }
    const WorkingDirectory here(screens_dir.Path());
    c.arrange();
    if (!c.line1.empty()) ScreensAskThenNo(c);
    if (c.line1.empty() || !c.applied.empty()) {
      const RunOutcome shown = ScreensApply(c);
      EXPECT_EQ(shown.status, 0) << shown.message;
      EXPECT_EQ(shown.applied, c.line1.empty() ? c.said : c.applied);
      if (c.line1.empty() || c.option != nullptr) {
        c.written();
        EXPECT_TRUE(SameLeague(LeagueNow(), script_league)) << "as --apply wrote it";
      }
    }
  });
}

// A stamp that is not in the exact form is ignored with a warning, and the file is read as one
// without a stamp: --apply then needs its week, and the screens offer the week after the
// league's, after a message.
TEST(RightWeek, AMalformedStampIsIgnoredWithAWarning) {
  ScratchDir script_dir;
  LeagueBytes script_league;
  {
    const WorkingDirectory here(script_dir.Path());
    StampedWeeks();
    const RunOutcome weekless = ApplyWithoutScreen(ApplyRequest{.download = "BAD.CAP"});
    EXPECT_EQ(weekless.status, 2);
    EXPECT_EQ(weekless.message, "tabulon: BAD.CAP has no stamp that says its week: give --week N");
    const RunOutcome outcome = ApplyWithoutScreen(ApplyRequest{.download = "BAD.CAP", .week = 3});
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_EQ(outcome.warnings,
              std::vector<std::string>{"tabulon: warning: the stamp of BAD.CAP is malformed, so it "
                                       "is read as a file without one: TABULON-CAPTURE SEASON 26 "
                                       "WEEK 3 REG"});
    EXPECT_EQ(outcome.applied, "tabulon: week 3 applied; every starter updated");
    script_league = LeagueNow();
  }
  ScratchWorkDir screens_dir;
  StampedWeeks();
  UpdateKeys keys("BAD.CAP");
  {
    UpdateKeys to_message = keys;
    to_message.week.clear();
    ProgramRun run;
    run.Keys(to_message.ToWeek());
    EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the message
    EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(









░░░░░░░░░░░░░░░░░░░░╔══════════════════════════════════════╗
░░░░░░░░░░░░░░░░░░░░║ The stamp line of this file is       ║
░░░░░░░░░░░░░░░░░░░░║ malformed: it is left out, and the   ║
░░░░░░░░░░░░░░░░░░░░║ file is read as one without a stamp. ║
░░░░░░░░░░░░░░░░░░░░╚══════════════════════════════════════╝
)")));
  }
  keys.week.insert(keys.week.begin(), kAnyKey);  // the message; then the week offered, 3
  const RunOutcome outcome = WholeUpdate(keys);
  EXPECT_EQ(outcome.applied, "tabulon: week 3 applied; every starter updated");
  EXPECT_TRUE(SameLeague(LeagueNow(), script_league));
}

// The stamp's week is offered; another typed is asked about, each line within the question's
// box, NO first.
TEST(RightWeek, AnotherWeekThanTheStampsIsAskedAboutNamingBoth) {
  ScratchWorkDir dir;
  StampedWeeks();
  UpdateKeys keys("W4.CAP");
  keys.week.clear();
  {
    ProgramRun run;
    run.Keys(keys.ToWeek());
    EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the week
    EXPECT_NE(run.Shown().find("║                            4░"), std::string::npos)
        << "the stamp's week offered, not the league's next\n"
        << run.Shown();
  }
  keys.week = {'3', key::kEnter, key::kEnter};
  ProgramRun run;
  run.Keys(keys.ToWeek());
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the question
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                  Input the week of play                   ║
░░░░░░░░░║                            3░                             ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝

░░░░░░░░░░░░░░░░░░░░░░░░░░╒═════════════════════════╕
░░░░░░░░░░░░░░░░░░░░░░░░░░│ The file is for week 4. │
░░░░░░░░░░░░░░░░░░░░░░░░░░│  Apply it as week 3?    │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╔══════╗     │
░░░░░░░░░░░░░░░░░░░░░░░░░░│      YES   ║  NO  ║     │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╚══════╝     │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘═════════════════════════╛
)")));
}

// A file that needs a correction the league has not taken is refused before anything is
// written, with a message; a key goes back to the file prompt.
TEST(RightWeek, AFileThatNeedsACorrectionNotTakenIsRefusedWithAMessage) {
  ScratchWorkDir dir;
  StampedWeeks();
  ProgramRun run;
  run.Keys(UpdateKeys("W3.CAP").ToWeek());
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the message
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(









░░░░░░░░░░░░░░░░░░░░░░░╔════════════════════════════════╗
░░░░░░░░░░░░░░░░░░░░░░░║ This file needs the correction ║
░░░░░░░░░░░░░░░░░░░░░░░║ of week 1 applied first.       ║
░░░░░░░░░░░░░░░░░░░░░░░║ Nothing was changed.           ║
░░░░░░░░░░░░░░░░░░░░░░░╚════════════════════════════════╝
)")));
}

// A statistics CSV file given in the download file's place is told at once, before its week is
// asked: what it is and what makes the download file from it. A key goes back to the file
// prompt; --apply refuses it in the same words. Nothing is written.
TEST(RightWeek, AStatisticsFileGivenInPlaceOfTheDownloadFileIsToldAtOnce) {
  ScratchWorkDir dir;
  StampedWeeks();
  WriteDownload("stats_player_week_2026.csv",
                {"player_id,player_name,player_display_name,position,season,week,carries",
                 "00-1,B.Hall,Breece Hall,RB,2026,1,18"});
  const LeagueBytes before = LeagueNow();
  const RunOutcome plain =
      ApplyWithoutScreen(ApplyRequest{.download = "stats_player_week_2026.csv"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.message,
            "tabulon: stats_player_week_2026.csv is a statistics CSV file; make the download file "
            "with tabulon-capture --week N stats_player_week_2026.csv; nothing was changed");
  ProgramRun run;
  run.Keys(UpdateKeys("stats_player_week_2026.csv").ToFile());
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the message
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(









░░░░░░░░░░░░░░░░░░░░░░░╔════════════════════════════════╗
░░░░░░░░░░░░░░░░░░░░░░░║ This is a statistics CSV file. ║
░░░░░░░░░░░░░░░░░░░░░░░║ Make the download file with    ║
░░░░░░░░░░░░░░░░░░░░░░░║ tabulon-capture --week N FILE  ║
░░░░░░░░░░░░░░░░░░░░░░░╚════════════════════════════════╝
)")));
  EXPECT_TRUE(SameLeague(LeagueNow(), before));
}

}  // namespace
}  // namespace tabulon::testing
