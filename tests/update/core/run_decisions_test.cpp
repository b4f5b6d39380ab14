// The core's decisions over a whole run, with no screen at all: a front end that answers as each
// case says and records what it was asked and told, in order, and the outcome the run returned.
// The screens and --apply each put these same decisions into their own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/text.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/league_bytes.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/week_files.hpp"
#include "update/core/front_end.hpp"
#include "update/core/run_end.hpp"
#include "update/core/undo.hpp"
#include "update/core/update_run.hpp"

namespace tabulon::testing {
namespace {

namespace fs = std::filesystem;

// How the front end answers.
struct Answers {
  // The download file it names; a text of the program's own, so that a table of cases holds no
  // string to destroy (GCC's optimiser took each case's string for one maybe never made).
  const char* file = "W3.CAP";
  std::optional<float> week{};  // the week it gives; else the stamp's, else the league's next
  bool concerns = false;        // YES to every concern
  // Whether AcceptHalfWrittenLeague says yes; left false, a half-written league ends the run.
  bool accept_half_written = false;
  // Left true, so undo cases that set nothing confirm; only a case giving .undo = false declines.
  bool undo = true;
};

std::string YesNo(bool yes) { return yes ? "yes" : "no"; }

// Names the entry kind in the words the expected lines use; the empty return after the switch
// covers a value outside the three kinds.
std::string WhatKind(EntryKind kind) {
  switch (kind) {
    case EntryKind::kUpdate: return "update";
    case EntryKind::kCorrection: return "correction";
    case EntryKind::kUndo: return "undo";
  }
  return "";
}

// An update of week 3 reads "update of week 3"; journal weeks are floats, so the week goes through
// ShownWeek.
std::string EntryText(const JournalEntry& entry) {
  return WhatKind(entry.kind) + " of week " + ShownWeek(entry.week);
}

// Every concern but another season shows the asked week and the week it meets; another season
// shows the file's season against the league's, as in "another season (2027, the league's 2026)".
std::string ConcernText(const Concern& concern) {
  const std::string weeks =
      "week " + ShownWeek(concern.week) + ", other " + ShownWeek(concern.other_week);
  switch (concern.kind) {
    case ConcernKind::kStampedForAnotherWeek: return "stamped for another week (" + weeks + ")";
    case ConcernKind::kAnotherSeason:
      return "another season (" + std::to_string(concern.season) + ", the league's " +
             std::to_string(concern.league_season) + ")";
    case ConcernKind::kWeekTaken: return "week taken (" + weeks + ")";
    case ConcernKind::kSameFile: return "same file (" + weeks + ")";
    case ConcernKind::kSkipsWeeks: return "skips weeks (" + weeks + ")";
  }
  return "";
}

// Only the statistics-file and too-large refusals carry the file's name, the two that end a run
// straight after the file is chosen.
std::string RefusalText(const Refusal& refusal) {
  switch (refusal.kind) {
    case RefusalKind::kCorrectionsMissing: return "corrections missing";
    case RefusalKind::kWeekNotTaken: return "week not taken";
    case RefusalKind::kWeekNotHeld: return "week not held";
    case RefusalKind::kKeptFileDamaged: return "kept file damaged";
    case RefusalKind::kStatisticsFile: return "statistics file: " + refusal.file;
    case RefusalKind::kFileTooLarge: return "file too large: " + refusal.file;
  }
  return "";
}

// Turns each way a run can end into one line of text, so a case states its outcome as a string;
// Overloaded gives std::visit one lambda per end.
std::string EndText(const RunEnd& end) {
  return std::visit(
      Overloaded{
          [](const ends::Completed&) { return std::string("completed"); },
          [](const ends::LeagueInUse&) { return std::string("league in use"); },
          [](const ends::NoTeamFiles& e) { return "no team files: " + e.team_file; },
          [](const ends::HalfWrittenLeague&) { return std::string("half-written league"); },
          [](const ends::DownloadNotFound& e) { return "download not found: " + e.file; },
          [](const ends::NoWeekOfPlay& e) { return "no week of play: " + e.typed; },
          [](const ends::Declined& e) { return "declined: " + ConcernText(e.concern); },
          [](const ends::Refused& e) { return "refused: " + RefusalText(e.refusal); },
          [](const ends::NoFirstTeam& e) { return "no first team: " + e.download; },
          [](const ends::NothingToUndo&) { return std::string("nothing to undo"); },
          [](const ends::UndoDeclined&) { return std::string("undo declined"); },
          [](const ends::Undone& e) { return "undone: " + EntryText(e.entry); },
          [](const ends::UndoBackupDamaged& e) { return "backup damaged: " + EntryText(e.entry); },
      },
      end);
}

// A front end that answers as told and writes down each call, the answer after a "?".
class RecordingFrontEnd final : public FrontEnd {
 public:
  explicit RecordingFrontEnd(Answers answers) : answers_(answers) {}

  // A default observer the record never reads; only the calls below are written down.
  UpdateObserver& Observer() override { return watcher_; }
  void RunBegins() override { asked.emplace_back("begins"); }
  // Told of an unfinished entry that was put back; nothing is asked, so no answer is recorded.
  void RecoveryFound(const Recovery& recovery) override { asked.push_back(RecoveryText(recovery)); }
  // The line holds both what was left half written and the answer given, so a case sees the
  // question and the decision together.
  bool AcceptHalfWrittenLeague(const Recovery& recovery) override {
    asked.push_back(RecoveryText(recovery) + "; accept the league as it stands? " +
                    YesNo(answers_.accept_half_written));
    return answers_.accept_half_written;
  }
  std::string ChooseDownloadFile() override {
    asked.push_back(std::string("file? ") + answers_.file);
    return answers_.file;
  }
  // Always declines, so a missing file ends the run at the first name tried.
  bool TryAnotherFile(const std::string& file) override {
    asked.push_back(file + " not found; another? no");
    return false;
  }
  // Only the typed name is recorded; the second argument is ignored.
  void StampMalformed(const std::string& typed, const std::string&) override {
    asked.push_back("the stamp of " + typed + " is malformed");
  }
  // Picks the week as the case's answer if given, else the stamp's week, else the league's week
  // plus one. For AtWeek3 with W4.CAP and .week = 5: league 3 gives 4, the stamp gives 4, the
  // answer gives 5, recorded as "week? stamped 4, the league's 3: 5".
  std::optional<float> WeekOfPlay(const std::optional<DownloadStamp>& stamp,
                                  StoredWeek& league_week) override {
    // The stored week is only read here; the chosen week goes back as the return value.
    const float league = league_week.Get();
    float week = league + 1.0f;
    if (stamp) week = static_cast<float>(stamp->week);
    if (answers_.week) week = *answers_.week;
    asked.push_back("week? " + (stamp ? "stamped " + std::to_string(stamp->week) : "no stamp") +
                    ", the league's " + ShownWeek(league) + ": " + ShownWeek(week));
    return week;
  }
  // One flag answers every concern alike, so a case cannot say yes to one concern and no to the
  // next.
  bool AnswerConcern(const Concern& concern) override {
    asked.push_back(ConcernText(concern) + "? " + YesNo(answers_.concerns));
    return answers_.concerns;
  }
  // Always no, so a refusal becomes the run's outcome.
  bool ChooseAgainAfterRefusal(const Refusal& refusal) override {
    asked.push_back("refused: " + RefusalText(refusal) + "; choose again? no");
    return false;
  }
  // Always no, so a declined concern ends the run as declined.
  bool ChooseAgainAfterNo(const Concern&) override {
    asked.emplace_back("after NO, choose again? no");
    return false;
  }
  // Whether the week's own figures changed tells a correction of the league's latest week from one
  // of an older week, where only season totals change.
  void Corrected(const UpdateResult& result) override {
    asked.push_back("corrected week " + ShownWeek(result.week) + ": " +
                    std::to_string(result.records_corrected) + " records, " +
                    (result.weekly_corrected ? "the week's figures too" : "season totals only"));
  }
  // The count comes from the result; nothing else in the report is recorded.
  void ReportProblemPlayers(const ProblemReport& report, UpdateResult& result) override {
    asked.push_back("report of week " + ShownWeek(report.week) + ": " +
                    std::to_string(result.starters_not_updated) + " starters not updated");
  }
  // Changed files are listed in the order given, as in "undo the update of week 3, changed
  // ALPHA.DTA? yes".
  bool ConfirmUndo(const JournalEntry& entry, const std::vector<std::string>& changed) override {
    std::string line = "undo the " + EntryText(entry);
    for (const std::string& file : changed) line += ", changed " + file;
    asked.push_back(line + "? " + YesNo(answers_.undo));
    return answers_.undo;
  }

  // Public so the test reads it after the run; one entry per call, in the order made.
  std::vector<std::string> asked;

 private:
  static std::string RecoveryText(const Recovery& recovery) {
    return (recovery.LeavesLeagueHalfWritten() ? "left half-written: " : "put back: ") +
           EntryText(recovery.entry);
  }

  Answers answers_;
  UpdateObserver watcher_;
};

// A run of the core in the league of the working directory.
RunEnd RunCore(RecordingFrontEnd& front, bool undo) {
  // Journal, owners and state are made fresh for every run, so runs share nothing but the files in
  // the working directory.
  LeagueJournal journal;
  Owners owners;
  UpdateState state;
  UpdateRun run{journal, owners, state};
  // An undo needs only the journal; an update goes through the whole run.
  return undo ? UndoLastEntry(front, journal) : RunUpdate(front, run);
}

// `file` applied for `week`, every question answered YES.
void Applied(const char* file, float week) {
  // Concerns answered yes, so an applied file goes through even where it reaches a week already
  // taken.
  RecordingFrontEnd front(Answers{.file = file, .week = week, .concerns = true});
  const RunEnd end = RunCore(front, false);
  // ASSERT returns from this helper and marks the test failed; the caller carries on, so later
  // expectations may fail too.
  ASSERT_TRUE(std::holds_alternative<ends::Completed>(end)) << EndText(end);
}

// Alpha's files of the season, by week: a week's figures, the same week corrected (Hall's
// carries), stamped as tabulon-capture stamps them, or not.
void WriteFiles() {
  // corrected3 differs from week3 only in Hall's figures: two carries and ten rushing yards more.
  const Totals week3{.carries = 30, .rush_yards = 120, .receptions = 5, .rec_yards = 60};
  const Totals corrected3{.carries = 32, .rush_yards = 130, .receptions = 5, .rec_yards = 60};
  const Totals week4{.carries = 50, .rush_yards = 200, .receptions = 9, .rec_yards = 110};
  // Suffixes mark the variants: U unstamped, B corrected and unstamped, C a stamped correction,
  // S27 the next season, A a week needing a correction first.
  WriteDownload("W3.CAP", WeekLines(week3, Stamp(3)));
  WriteDownload("W3U.CAP", WeekLines(week3));
  WriteDownload("W3B.CAP", WeekLines(corrected3));
  WriteDownload("W3C.CAP", WeekLines(corrected3, Stamp(3, true)));
  WriteDownload("W4.CAP", WeekLines(week4, Stamp(4)));
  WriteDownload("W4S27.CAP", WeekLines(week4, Stamp(4, false, {}, kSeason + 1)));
  // Needs a correction of week 3 that a league built by AtWeek4 has never taken, so the run
  // refuses it.
  WriteDownload("W5A.CAP", WeekLines(week4, Stamp(5, false, {NeededCorrection{3, "0badc0de"}})));
  WriteDownload("W5C.CAP", WeekLines(week4, Stamp(5, true)));
  WriteDownload("W6.CAP", WeekLines(week4, Stamp(6)));
  // Has no Atlanta Falcons heading, the first team a download file must have.
  WriteDownload("COWBOYS.CAP", {"DALLAS COWBOYS"});
  // A statistics CSV header and row, which the run refuses as a download file.
  WriteDownload("stats.csv", {"player_id,player_display_name,season,week,carries",
                              "00-1,Breece Hall,2026,3,30"});
  // A file no download file is ever as large as, made sparse so the test writes none of it.
  std::ofstream("HUGE.CAP").put('\n');
  // One byte past kLargestDownloadFile, the smallest size the check must refuse.
  fs::resize_file("HUGE.CAP", kLargestDownloadFile + 1);
}

// The league at week 2, with its files.
void AtWeek2() {
  WriteAlpha(2);
  WriteFiles();
}
void AtWeek3() {
  // Weeks 3 and 4 reach the league only through applied runs, so each is journaled and undo cases
  // have entries to undo.
  AtWeek2();
  Applied("W3.CAP", 3);
}
void AtWeek4() {
  AtWeek3();
  Applied("W4.CAP", 4);
}

// Week 3 begun and never finished: its journal entry open, the league half written.
void Week3KilledHalfway() {
  // Begins an entry that is never completed, then writes config and Alpha's file, leaving an open
  // entry over a changed league as a run stopped midway would.
  AtWeek2();
  LeagueJournal killed;
  killed.Begin(EntryPlan{EntryKind::kUpdate,
                         3,
                         DownloadFile{"W3.CAP", DigestOfFile("W3.CAP")},
                         "",
                         {"config.dta", "ALPHA.DTA"}});
  // Config moved to week 3 and Alpha's roster emptied, the league's files no longer matching the
  // week 2 league.
  WriteConfig(3);
  WriteTeamFile("ALPHA.DTA", Roster({}));
}

// The first entry's copy of Alpha's team file gone.
void DamageFirstEntry() {
  // Entries().at(0) is the first entry; without its copy of ALPHA.DTA it cannot put Alpha back,
  // which the cases expect to show as a half-written league or a damaged backup.
  fs::remove(std::string(kJournalDirectory) + "/" + LeagueJournal().Entries().at(0).id +
             "/ALPHA.DTA");
}

struct DecisionCase {
  const char* what;
  // Builds the league in the case's scratch directory before the run.
  void (*arrange)();
  Answers answers;
  bool undo = false;               // the run is an undo
  std::vector<std::string> asked;  // what the front end was asked and told, in order
  // The run's end as EndText gives it.
  std::string outcome;
  bool changes_league = false;  // else the league files are as they were before the run
};

TEST(RunDecisions, EachCaseAsksWhatItShouldAndEndsAsItShould) {
  // Cases that leave concerns unset answer no to any concern, so each such concern case ends
  // declined.
  const DecisionCase cases[] = {
      {"a new week, stamped",
       AtWeek2,
       {.file = "W3.CAP"},
       false,
       {"begins", "file? W3.CAP", "week? stamped 3, the league's 2: 3",
        "report of week 3: 0 starters not updated"},
       "completed",
       true},
      {"the same week again, from another file: NO",
       AtWeek3,
       {.file = "W3B.CAP", .week = 3},
       false,
       {"begins", "file? W3B.CAP", "week? no stamp, the league's 3: 3",
        "week taken (week 3, other 3)? no", "after NO, choose again? no"},
       "declined: week taken (week 3, other 3)"},
      {"the same week again, from another file: YES corrects the league's week",
       AtWeek3,
       {.file = "W3B.CAP", .week = 3, .concerns = true},
       false,
       {"begins", "file? W3B.CAP", "week? no stamp, the league's 3: 3",
        "week taken (week 3, other 3)? yes", "corrected week 3: 1 records, the week's figures too"},
       "completed",
       true},
      {"the same file, for the next week",
       [] {
         // Week 3 taken from the unstamped W3U.CAP, so the same file for week 4 carries no stamp
         // and is caught as the same file.
         AtWeek2();
         Applied("W3U.CAP", 3);
       },
       {.file = "W3U.CAP", .week = 4},
       false,
       {"begins", "file? W3U.CAP", "week? no stamp, the league's 3: 4",
        "same file (week 4, other 3)? no", "after NO, choose again? no"},
       "declined: same file (week 4, other 3)"},
      {"an older week: YES corrects its season totals only",
       AtWeek4,
       {.file = "W3B.CAP", .week = 3, .concerns = true},
       false,
       {"begins", "file? W3B.CAP", "week? no stamp, the league's 4: 3",
        "week taken (week 3, other 4)? yes", "corrected week 3: 1 records, season totals only"},
       "completed",
       true},
      {"a late correction, stamped so: no question",
       AtWeek4,
       {.file = "W3C.CAP"},
       false,
       {"begins", "file? W3C.CAP", "week? stamped 3, the league's 4: 3",
        "corrected week 3: 1 records, season totals only"},
       "completed",
       true},
      {"a correction the stamp needs first",
       AtWeek4,
       {.file = "W5A.CAP"},
       false,
       {"begins", "file? W5A.CAP", "week? stamped 5, the league's 4: 5",
        "refused: corrections missing; choose again? no"},
       "refused: corrections missing"},
      {"a correction of a week the league has not taken",
       AtWeek3,
       {.file = "W5C.CAP"},
       false,
       {"begins", "file? W5C.CAP", "week? stamped 5, the league's 3: 5",
        "refused: week not taken; choose again? no"},
       "refused: week not taken"},
      {"a file stamped for another week",
       AtWeek3,
       {.file = "W4.CAP", .week = 5},
       false,
       {"begins", "file? W4.CAP", "week? stamped 4, the league's 3: 5",
        "stamped for another week (week 5, other 4)? no", "after NO, choose again? no"},
       "declined: stamped for another week (week 5, other 4)"},
      {"another season's file",
       AtWeek3,
       {.file = "W4S27.CAP"},
       false,
       {"begins", "file? W4S27.CAP", "week? stamped 4, the league's 3: 4",
        "another season (2027, the league's 2026)? no", "after NO, choose again? no"},
       "declined: another season (2027, the league's 2026)"},
      {"weeks skipped",
       AtWeek3,
       {.file = "W6.CAP"},
       false,
       {"begins", "file? W6.CAP", "week? stamped 6, the league's 3: 6",
        "skips weeks (week 6, other 3)? no", "after NO, choose again? no"},
       "declined: skips weeks (week 6, other 3)"},
      {"no download file",
       AtWeek2,
       {.file = "NONE.CAP"},
       false,
       {"begins", "file? NONE.CAP", "NONE.CAP not found; another? no"},
       "download not found: NONE.CAP"},
      {"a statistics CSV file given as the download file: told before its week is asked",
       AtWeek2,
       {.file = "stats.csv"},
       false,
       {"begins", "file? stats.csv", "refused: statistics file: stats.csv; choose again? no"},
       "refused: statistics file: stats.csv"},
      {"a file larger than any download file: refused before the journal copies it",
       AtWeek2,
       {.file = "HUGE.CAP"},
       false,
       {"begins", "file? HUGE.CAP", "refused: file too large: HUGE.CAP; choose again? no"},
       "refused: file too large: HUGE.CAP"},
      {"no Atlanta Falcons: the week is put back",
       AtWeek2,
       {.file = "COWBOYS.CAP"},
       false,
       {"begins", "file? COWBOYS.CAP", "week? no stamp, the league's 2: 3"},
       "no first team: COWBOYS.CAP"},
      {"no team files",
       [] {
         // Without Alpha's team file the run ends right after it begins, before any file is asked.
         AtWeek2();
         fs::remove("ALPHA.DTA");
       },
       {},
       false,
       {"begins"},
       "no team files: ALPHA.DTA"},
      {"an unfinished update is put back, and the run goes on",
       Week3KilledHalfway,
       {.file = "W3.CAP"},
       false,
       {"begins", "put back: update of week 3", "file? W3.CAP",
        "week? stamped 3, the league's 2: 3", "report of week 3: 0 starters not updated"},
       "completed",
       true},
      {"a half-written league, not accepted",
       [] {
         // The open entry's backup is damaged, so it cannot be put back and the league stays half
         // written.
         Week3KilledHalfway();
         DamageFirstEntry();
       },
       {},
       false,
       {"begins", "left half-written: update of week 3; accept the league as it stands? no"},
       "half-written league"},
      {"a half-written league, accepted as it stands",
       [] {
         // Accepting leads on to the file question; NONE.CAP then ends the run without writing, so
         // the league is left as arranged.
         Week3KilledHalfway();
         DamageFirstEntry();
       },
       {.file = "NONE.CAP", .accept_half_written = true},
       false,
       {"begins", "left half-written: update of week 3; accept the league as it stands? yes",
        "file? NONE.CAP", "NONE.CAP not found; another? no"},
       "download not found: NONE.CAP"},
      {"nothing to undo", AtWeek2, {}, true, {}, "nothing to undo"},
      {"the last week undone",
       AtWeek4,
       {},
       true,
       {"undo the update of week 4? yes"},
       "undone: update of week 4",
       true},
      {"a correction undone",
       [] {
         // A stamped correction of week 3 taken at week 4, so the last entry is a correction.
         AtWeek4();
         Applied("W3C.CAP", 3);
       },
       {},
       true,
       {"undo the correction of week 3? yes"},
       "undone: correction of week 3",
       true},
      {"files changed since the update: named, and put back too",
       [] {
         // Alpha's team file rewritten after week 3, so the undo names it as changed.
         AtWeek3();
         WriteTeamFile("ALPHA.DTA", Roster({Player("Breece Hall", 2, kJetsTeam)}));
       },
       {},
       true,
       {"undo the update of week 3, changed ALPHA.DTA? yes"},
       "undone: update of week 3",
       true},
      {"files changed since the update: NO leaves them",
       [] {
         AtWeek3();
         WriteTeamFile("ALPHA.DTA", Roster({Player("Breece Hall", 2, kJetsTeam)}));
       },
       {.undo = false},
       true,
       {"undo the update of week 3, changed ALPHA.DTA? no"},
       "undo declined"},
      // Found before it is offered: an undo that cannot be done is not asked about.
      {"an undo's damaged backup",
       [] {
         // The backup is found damaged before the undo is offered, so nothing is asked.
         AtWeek3();
         DamageFirstEntry();
       },
       {},
       true,
       {},
       "backup damaged: update of week 3"},
      {"an undo after a half-written league, not accepted",
       [] {
         // An undo also meets the half-written league first and never reaches its own question.
         Week3KilledHalfway();
         DamageFirstEntry();
       },
       {},
       true,
       {"left half-written: update of week 3; accept the league as it stands? no"},
       "half-written league"},
  };
  // Each case runs in its own scratch directory, so one case's files and journal never reach the
  // next.
  ForEachCase(cases, [](const DecisionCase& c) {
    ScratchWorkDir dir;
    c.arrange();
    // Taken after arranging, so the check sees only what the run itself wrote.
    const LeagueBytes before = LeagueNow();
    RecordingFrontEnd front(c.answers);
    const RunEnd end = RunCore(front, c.undo);
    EXPECT_EQ(front.asked, c.asked);
    EXPECT_EQ(EndText(end), c.outcome);
    if (c.changes_league) {
      EXPECT_FALSE(SameLeague(LeagueNow(), before)) << "the league was left as it was";
    } else {
      EXPECT_TRUE(SameLeague(LeagueNow(), before)) << "nothing may be written";
    }
  });
}

// A second Tabulon is refused before anything is asked, where the league has a journal.
TEST(RunDecisions, AnotherTabulonHoldingTheLeagueEndsTheRunBeforeAnythingIsAsked) {
  // Both kinds of run, since the lock must stop an undo as well as an update.
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "update");
    ScratchWorkDir dir;
    AtWeek3();
    // This journal takes the league's lock first, so the run's own journal finds it held.
    LeagueJournal other;
    long holder = 0;
    ASSERT_TRUE(other.Lock(holder));
    const LeagueBytes before = LeagueNow();
    RecordingFrontEnd front(Answers{});
    const RunEnd end = RunCore(front, undo);
    EXPECT_EQ(front.asked, std::vector<std::string>{});
    EXPECT_EQ(EndText(end), "league in use");
    EXPECT_TRUE(SameLeague(LeagueNow(), before));
  }
}

// The undo of a file changed since puts back the league as it was before the update, the hand's
// change too.
TEST(RunDecisions, AnUndoPutsTheLeagueBackAsItWasBeforeTheUpdate) {
  ScratchWorkDir dir;
  AtWeek2();
  // The league captured before the update, so the undo is checked against week 2 and not against
  // the league after the hand edit.
  const LeagueBytes week2 = LeagueNow();
  Applied("W3.CAP", 3);
  // A change made after the update; the undo must put it back too.
  WriteTeamFile("ALPHA.DTA", Roster({Player("Breece Hall", 2, kJetsTeam)}));
  RecordingFrontEnd front(Answers{});
  EXPECT_EQ(EndText(RunCore(front, true)), "undone: update of week 3");
  EXPECT_TRUE(SameLeague(LeagueNow(), week2));
}

}  // namespace
}  // namespace tabulon::testing
