// Whole runs in-process over a fixture league, for the promise that nothing is lost: an update
// interrupted anywhere before it completes leaves the league exactly as it was, and the next run
// says so and gives the bytes of an uninterrupted one; a week applied again corrects it by what
// the file changes; undo walks back; a second Tabulon keeps off; a printer failure keeps the
// report.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/printer/printer.hpp"
#include "platform/terminal/keys.hpp"
#include "program/run.hpp"
#include "tests/program/whole_run.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/screen_expect.hpp"
#include "update/core/undo.hpp"
#include "update/screens/league_screens.hpp"

namespace tabulon::testing {
namespace {

// --- interruptions -----------------------------------------------------------------------------

enum class Cause { kFailure, kCtrlC, kSigterm };

// One point in an update at which the run is interrupted. `pause` picks the pause mode, which
// decides where the scan stops to wait for keys. `before` feeds those waits so the interruption
// comes after them. `reaches_report` marks the one stage where the update has already completed,
// so the league is expected updated rather than as before.
struct Stage {
  const char* what;
  std::vector<int> pause;   // the pause mode chosen, confirmed
  std::vector<int> before;  // keys the scan waits for before the interruption
  bool reaches_report;
};

// The first stage confirms no pause mode, so the interruption is the next key wait after the week
// is stored. The middle two move down one or two places in the pause choice and confirm it, then
// pass one or two scan waits before interrupting. The last stage lets the update finish and
// interrupts at the report.
const Stage kStages[] = {
    {"after the week is stored", {}, {}, false},
    {"after the first written player", {key::kDown, key::kEnter, key::kEnter}, {kAnyKey}, false},
    {"after the last team",
     {key::kDown, key::kDown, key::kEnter, key::kEnter},
     {kAnyKey, kAnyKey},
     false},
    {"at the report", {key::kEnter, key::kEnter}, {}, true},
};

// Queues the interruption after the keys already added, so it fires at the run's next key wait.
// For a failure, the event throws as a failing file call would, and the extra key closes the error
// window it opens. Without that key the script would run out and the run would end with
// KeyScriptExhausted instead of its status.
void Interrupt(HeadlessTerminal& terminal, Cause cause) {
  switch (cause) {
    case Cause::kFailure:
      // What the file system might do at any moment: a disk that is full.
      terminal.AddEvent([] { throw TrappedFailure(61); });
      terminal.AddKey(kAnyKey);  // closes the error window
      break;
    // Ctrl+C comes as a key from the terminal, SIGTERM as a signal the headless terminal delivers,
    // so both paths out of the run are tried.
    case Cause::kCtrlC: terminal.AddKey(key::kCtrlC); break;
    case Cause::kSigterm: terminal.AddSignal(SIGTERM); break;
  }
}

// The statuses the run must end with. Ctrl+C gives 130, which is 128 plus SIGINT's number under
// the usual shell rule, and SIGTERM gives 128 plus its own number.
int StatusOf(Cause cause) {
  switch (cause) {
    case Cause::kFailure: return 1;
    case Cause::kCtrlC: return 130;
    case Cause::kSigterm: return 128 + SIGTERM;
  }
  // Reached only by a value outside the enum; -1 matches no status, so such a case fails the
  // comparison.
  return -1;
}

// Used only to name the cause in the trace of each case.
const char* NameOf(Cause cause) {
  switch (cause) {
    case Cause::kFailure: return "a disk full";
    case Cause::kCtrlC: return "Ctrl+C";
    case Cause::kSigterm: return "SIGTERM";
  }
  return "";
}

// Twelve cases, four stages by three causes, each in a fresh scratch league so no journal of an
// earlier case carries into the next.
TEST(NothingLost, AnInterruptedUpdateLeavesTheLeagueAsItWasAndTheNextRunCompletesIt) {
  // Computed once before the loop: the bytes a single uninterrupted week 5 leaves, made in a
  // league of its own.
  const LeagueBytes updated = UpdatedOnce();
  for (const Stage& stage : kStages) {
    for (const Cause cause : {Cause::kFailure, Cause::kCtrlC, Cause::kSigterm}) {
      SCOPED_TRACE(std::string(NameOf(cause)) + " " + stage.what);
      ScratchWorkDir dir;
      WriteLeague();
      const LeagueBytes before = LeagueNow();
      {
        // Scoped so the run has ended and released the league before its bytes are compared and
        // the follow-up update starts.
        ProgramRun run;
        RunKeys keys;
        keys.pause = stage.pause;
        run.Keys(keys);
        run.Keys(stage.before);
        // At the report the update has completed; one more key is consumed there before the
        // interruption.
        if (stage.reaches_report) run.Keys(std::vector<int>{key::kDown});
        Interrupt(run.terminal, cause);
        EXPECT_EQ(run.Update().status, StatusOf(cause));
        // No keys left shows the interruption came where the script put it, not at an earlier
        // wait.
        EXPECT_EQ(run.terminal.KeysLeft(), 0u);
      }
      // Past completion the update stands, so no follow-up run is needed or made.
      if (stage.reaches_report) {
        EXPECT_TRUE(SameLeague(LeagueNow(), updated)) << "a completed update stands";
        continue;
      }
      EXPECT_TRUE(SameLeague(LeagueNow(), before));

      // Put back at once, so the next run has nothing to say about it.
      EXPECT_EQ(WholeUpdate(RunKeys{}).status, 0);
      // The follow-up run must give the same bytes as an uninterrupted one, so the interrupted
      // attempt left nothing behind that changes the result.
      EXPECT_TRUE(SameLeague(LeagueNow(), updated));
    }
  }
}

// A download with only two lines and no Falcons team: the run must stop before the week advances.
TEST(NothingLost, WithoutTheFalconsTheWeekDoesNotAdvance) {
  ScratchWorkDir dir;
  WriteLeague();
  WriteDownload("week.cap", {"NFL STATISTICS", "DALLAS COWBOYS"});
  const LeagueBytes before = LeagueNow();
  ProgramRun run;
  run.Keys(RunKeys{});
  run.Keys(std::vector<int>{kAnyKey});  // the "Can't Find Atlanta Falcons" message
  const RunOutcome outcome = run.Update();
  EXPECT_EQ(outcome.status, 1);
  // The message names the full path of the download in the scratch directory, which is why it is
  // built from `dir`.
  EXPECT_EQ(outcome.message, "tabulon: can't find Atlanta Falcons in the first 400 lines of " +
                                 (dir.Path() / "week.cap").string());
  EXPECT_TRUE(SameLeague(LeagueNow(), before));
}

// KillWeek5Halfway leaves an unfinished journal entry. The next start puts it back before anything
// else, then shows the notice captured below.
TEST(NothingLost, TheNextStartSaysWhatItPutBack) {
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes before = LeagueNow();
  KillWeek5Halfway();
  ProgramRun run;
  run.Keys(std::vector<int>{kAnyKey});
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the message's key wait
  // Compared after the run stops, so the league was already put back by then.
  EXPECT_TRUE(SameLeague(LeagueNow(), before));
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), R"(









                      ╔═════════════════════════════════╗
                      ║ The last update did not finish: ║
                      ║ week 5, from week.cap.          ║
                      ║ The league has been put back    ║
                      ║ as it was before that update.   ║
                      ╚═════════════════════════════════╝
)"));
}

// Builds by hand the state of a run stopped mid-update, with a damaged backup. The league is left
// as it stands, half-written, and the user is told why.
TEST(NothingLost, ADamagedBackupIsNeverUsedAndTheUserIsTold) {
  ScratchWorkDir dir;
  WriteLeague();
  {
    // The entry is begun and never completed, so when this scope ends the journal holds an
    // unfinished update backing up config.dta and GREENMAC.DTA.
    LeagueJournal killed;
    killed.Begin(EntryPlan{EntryKind::kUpdate,
                           5,
                           DownloadFile{"week.cap", DigestOfFile("week.cap")},
                           "",
                           {"config.dta", "GREENMAC.DTA"}});
  }
  const std::string entry = LeagueJournal().Entries().at(0).id;
  // The backup copy of GREENMAC.DTA no longer holds the file as it was backed up, so putting it
  // back would write wrong bytes.
  WriteFile(std::string(kJournalDirectory) + "/" + entry + "/GREENMAC.DTA", "cut short");
  // Writes the league's week as an update that had begun writing would leave it.
  WriteConfig(5);
  const LeagueBytes half_written = LeagueNow();
  ProgramRun run;
  run.Keys(std::vector<int>{kAnyKey});
  EXPECT_THROW(run.Update(), KeyScriptExhausted);
  // The league keeps its half-written bytes: nothing is restored from the damaged copy.
  EXPECT_TRUE(SameLeague(LeagueNow(), half_written));
  EXPECT_NE(run.Shown().find("Its backup in .tabulon is damaged,"), std::string::npos)
      << run.Shown();
  EXPECT_NE(run.Shown().find("so the league is left half-written."), std::string::npos);
}

// An undo answered with `answer`, and the message after it.
RunOutcome UndoAnswering(const std::vector<int>& answer) {
  // The answer comes first, then one key for the message after the undo. No keys left confirms
  // both were consumed and the run took no other path.
  ProgramRun run;
  run.Keys(answer);
  run.Keys(std::vector<int>{kAnyKey});  // the message that follows
  RunOutcome outcome = run.Undo();
  EXPECT_EQ(run.terminal.KeysLeft(), 0u) << run.Shown() << outcome.message;
  return outcome;
}

// --- a week applied again ----------------------------------------------------------------------

TEST(NothingLost, TheSameFileAgainAsksFirstAndNoWritesNothing) {
  // Week 5 applied, then week.cap offered again and answered NO. The attempt must end with status
  // 0 and write nothing.
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  const LeagueBytes once = LeagueNow();

  ProgramRun run;
  RunKeys keys;
  keys.again = {key::kEnter};  // NO is offered first; the file prompt comes back
  keys.pause.clear();
  run.Keys(keys);
  run.Keys(std::vector<int>{key::kCtrlY});
  run.Keys(Typed("none.cap"));
  run.Keys(std::vector<int>{key::kEnter, key::kRight, key::kEnter});  // give up on the file
  EXPECT_EQ(run.Update().status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), once));
  // Still one entry: the declined attempt began no journal entry.
  EXPECT_EQ(LeagueJournal().Entries().size(), 1u);
}

// Applying week 5 and then correcting it with a file must give the bytes of applying that file
// once to the fresh league. With week.cap itself the correction changes nothing.
TEST(NothingLost, CorrectingTheLeaguesWeekGivesTheBytesOfOneApplicationOfTheFile) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"the same file again: nothing changes", "week.cap"},
      {"a corrected file", "corrected.cap"},
  };
  ForEachCase(cases, [&](const auto& c) {
    // Built in a league of its own before the scratch directory for the case is made.
    const LeagueBytes expected = UpdatedOnce(c.file);
    ScratchWorkDir dir;
    WriteLeague();
    ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
    RunKeys again;
    again.file = Typed(c.file);
    again.week = {'5', key::kEnter, key::kEnter};
    again.again = kYes;
    again.AsCorrection();
    EXPECT_EQ(WholeUpdate(again).status, 0);
    EXPECT_TRUE(SameLeague(LeagueNow(), expected));
    // Standing entries in order: index 0 is the week 5 update, index 1 its correction, carrying
    // the week and the file used.
    const std::vector<JournalEntry> standing = LeagueJournal().StandingEntries();
    ASSERT_EQ(standing.size(), 2u) << "the week's update stands, and its correction after it";
    EXPECT_EQ(standing[1].kind, EntryKind::kCorrection);
    EXPECT_EQ(standing[1].week, 5);
    EXPECT_EQ(standing[1].download.name, c.file);
  });
}

TEST(NothingLost, AskingToApplyAgainNamesTheWeekAlreadyApplied) {
  ScratchWorkDir dir;
  WriteLeague();
  // The league's week is 5 after this, so asking for week 5 again triggers the question shown
  // below.
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  ProgramRun run;
  RunKeys keys;
  keys.week = {'5', key::kEnter, key::kEnter};
  // Cleared because the run stops at the question and never reaches the pause choice.
  keys.pause.clear();
  run.Keys(keys);
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the question
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                  Input the week of play                   ║
░░░░░░░░░║                            5░                             ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝

░░░░░░░░░░░░░░░░░░░░░░░░░░╒═══════════════════════════════╕
░░░░░░░░░░░░░░░░░░░░░░░░░░│ Week 5 was already applied    │
░░░░░░░░░░░░░░░░░░░░░░░░░░│ Apply this file in its place? │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╔══════╗           │
░░░░░░░░░░░░░░░░░░░░░░░░░░│      YES   ║  NO  ║           │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╚══════╝           │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘═══════════════════════════════╛
)")));
}

// With the week offered (6) confirmed, the same week.cap is recognised as already applied for week
// 5 and the user is asked before it is taken as week 6.
TEST(NothingLost, TheSameFileForTheNextWeekIsAskedAbout) {
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  ProgramRun run;
  RunKeys keys;  // week.cap again, the week offered (6) confirmed
  keys.pause.clear();
  run.Keys(keys);
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the question
  EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                  Input the week of play                   ║
░░░░░░░░░║                            6░                             ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝

░░░░░░░░░░░░░░░░░░░░░░░░░░╒════════════════════════════╕
░░░░░░░░░░░░░░░░░░░░░░░░░░│ Already applied for week 5 │
░░░░░░░░░░░░░░░░░░░░░░░░░░│  Apply it as week 6?       │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╔══════╗        │
░░░░░░░░░░░░░░░░░░░░░░░░░░│      YES   ║  NO  ║        │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╚══════╝        │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘════════════════════════════╛
)")));
}

// A correction of an older week: its difference goes to the season totals alone, the weekly
// figures of the weeks after it stay as those weeks left them.
TEST(NothingLost, ACorrectionOfAnOlderWeekIsAskedAboutAndChangesTheSeasonTotalsOnly) {
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  const LeagueBytes after_week5 = LeagueNow();
  RunKeys week6;
  week6.file = Typed("next.cap");
  ASSERT_EQ(WholeUpdate(week6).status, 0);
  const LeagueBytes after_week6 = LeagueNow();
  // corrected.cap gives Joe Passer 975 passing yards where week.cap gave 955.
  LeagueBytes expected = after_week6;
  // Record 0 of GREENMAC.DTA is Joe Passer's. Only its season passing yards change: the 20-yard
  // difference between the files is added to the total week 6 left, giving 1220. Copying the
  // record back over the file's start leaves every other byte as week 6 left it.
  TestRecord passer = TestRecord::FromBytes(expected["GREENMAC.DTA"], 0);
  passer.Set("SeasonPassYards", 1220);
  std::copy(passer.Bytes().begin(), passer.Bytes().end(), expected["GREENMAC.DTA"].begin());

  RunKeys correction;
  correction.file = Typed("corrected.cap");
  correction.week = {'5', key::kEnter, key::kEnter};
  {
    // First run: stops at the question, so what it shows can be checked.
    ProgramRun run;
    RunKeys asked = correction;
    asked.pause.clear();
    run.Keys(asked);
    EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the question
    const std::string shown = run.Shown();
    EXPECT_NE(shown.find("│ Week 5 is older than the league's week 6 │"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("│ Apply it as a correction?                │"), std::string::npos)
        << shown;
  }
  {
    // NO, offered first, goes back to the file prompt.
    ProgramRun run;
    RunKeys no = correction;
    no.again = kEnter;
    no.pause = {key::kCtrlY};
    // NO leads back to the file prompt. There the script types a missing file and gives it up, and
    // the run ends with status 0 without writing.
    run.Keys(no);
    run.Keys(Typed("none.cap"));
    run.Keys(std::vector<int>{key::kEnter, key::kRight, key::kEnter});  // give up on the file
    EXPECT_EQ(run.Update().status, 0);
    EXPECT_TRUE(SameLeague(LeagueNow(), after_week6));
  }
  // Now YES, and the correction goes ahead.
  correction.again = kYes;
  correction.AsCorrection();
  const RunOutcome corrected = WholeUpdate(correction);
  EXPECT_EQ(corrected.status, 0);
  EXPECT_EQ(corrected.applied, "tabulon: week 5 corrected: 1 record, season totals only");
  EXPECT_TRUE(SameLeague(LeagueNow(), expected));
  std::vector<JournalEntry> standing = LeagueJournal().StandingEntries();
  // Three standing entries: week 5, week 6 and the correction last.
  ASSERT_EQ(standing.size(), 3u);
  EXPECT_EQ(standing[2].kind, EntryKind::kCorrection);
  // A correction leaves config.dta at week 6, though it is for week 5.
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(6)) << "the league's week stays";

  // The same correction again changes nothing: the league holds it already. The files of the
  // weeks may be gone by now: the journal keeps its own copies.
  std::filesystem::remove("week.cap");
  // With both download files removed, the correction can only read the weeks from the journal's
  // own copies.
  std::filesystem::remove("next.cap");
  // A second correction with nothing to change still stands as an entry; the first undo below
  // takes it away.
  EXPECT_EQ(WholeUpdate(correction).applied, "tabulon: week 5 corrected: no record changed");
  EXPECT_TRUE(SameLeague(LeagueNow(), expected));
  EXPECT_EQ(UndoAnswering(kYes).status, 0);  // the second correction
  EXPECT_EQ(UndoAnswering(kYes).status, 0);  // the first
  EXPECT_TRUE(SameLeague(LeagueNow(), after_week6));
  // The third undo takes back week 6, leaving the league as week 5 left it.
  EXPECT_EQ(UndoAnswering(kYes).status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), after_week5));
}

// The week as the league took it is read from the journal's copy of its download file: a copy
// that is not whole refuses the correction before anything is written, naming it.
TEST(NothingLost, ACorrectionWhoseKeptFileIsDamagedIsRefusedWithTheLeagueAsItWas) {
  // The journal's copy of week 5's download is damaged, then a correction of week 5 is asked for.
  // The run is refused before anything is written, and the message names the entry.
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  const LeagueBytes updated = LeagueNow();
  const std::string entry = LeagueJournal().Entries().at(0).id;
  WriteFile(std::string(kJournalDirectory) + "/" + entry + "/" + kKeptDownloadName, "damaged");
  ProgramRun run;
  RunKeys keys;
  keys.file = Typed("corrected.cap");
  keys.week = {'5', key::kEnter, key::kEnter};
  keys.again = kYes;
  keys.AsCorrection();
  // Cleared because the run ends at the refusal and never reaches the game offer.
  keys.game.clear();
  run.Keys(keys.All());
  const RunOutcome outcome = run.Update();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.message,
            "tabulon: week 5 cannot be corrected: the download file kept for "
            "week 5 in .tabulon/" +
                entry + " is missing or damaged; nothing was changed");
  EXPECT_TRUE(SameLeague(LeagueNow(), updated));
  EXPECT_EQ(LeagueJournal().StandingEntries().size(), 1u);
  // One entry in all, not only one standing: the refused correction began none.
  EXPECT_EQ(LeagueJournal().Entries().size(), 1u) << "no entry begun";
}

// week.cap again, after weeks 5 and 6, answered YES. It is applied as a new update for the week
// after the league's, week 7, not as a correction.
TEST(NothingLost, AFileOfAnOlderWeekIsAppliedAsANewUpdateWhenTheUserSaysSo) {
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);  // week 5
  RunKeys week6;
  week6.file = Typed("next.cap");
  ASSERT_EQ(WholeUpdate(week6).status, 0);
  RunKeys old;
  old.again = kYes;  // "Already applied for week 5" / "Apply it anyway?"
  EXPECT_EQ(WholeUpdate(old).status, 0);
  const std::vector<JournalEntry> standing = LeagueJournal().StandingUpdates();
  ASSERT_EQ(standing.size(), 3u);
  // The third standing update is week 7, and config.dta moves to week 7 with it.
  EXPECT_EQ(standing.back().week, 7);
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(7));
}

// --- undo --------------------------------------------------------------------------------------

TEST(NothingLost, UndoWalksBackOneWeekAtATime) {
  // Two updates undone one by one. Each undo gives back the exact bytes from before that update,
  // and a third undo finds nothing.
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes original = LeagueNow();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  const LeagueBytes after_week5 = LeagueNow();
  RunKeys week6;
  week6.file = Typed("next.cap");
  ASSERT_EQ(WholeUpdate(week6).status, 0);

  EXPECT_EQ(UndoAnswering(kYes).status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), after_week5));
  EXPECT_EQ(UndoAnswering(kYes).status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), original));
  EXPECT_FALSE(HasSomethingToUndo(LeagueJournal()));
  // With nothing to undo there is no question to answer; the one key goes to the message, and the
  // run ends with status 1.
  EXPECT_EQ(UndoAnswering({}).status, 1) << "nothing left to undo";
}

TEST(NothingLost, UndoShowsTheUpdateAndNoLeavesIt) {
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  const LeagueBytes updated = LeagueNow();
  {
    ProgramRun run;
    EXPECT_THROW(run.Undo(), KeyScriptExhausted);  // at the question
    // The notice shows the entry's time cut to its first 16 characters, so the expected screen is
    // built from the journal's own time.
    const std::string time = LeagueJournal().StandingUpdates().at(0).time.substr(0, 16);
    EXPECT_TRUE(ScreenText(run.console.Screen(), run.console.DisplayedPage(), OverBackdrop(R"(





░░░░░░░░░░░░░░░░░░╒══════════════════════════════════════════╕
░░░░░░░░░░░░░░░░░░│           Undo the last update           │
░░░░░░░░░░░░░░░░░░│                                          │
░░░░░░░░░░░░░░░░░░│          Week 5, from week.cap           │
░░░░░░░░░░░░░░░░░░│         applied )" + time + R"(         │
░░░░░░░░░░░░░░░░░░│                                          │
░░░░░░░░░░░░░░░░░░│    The league's files go back to what    │
░░░░░░░░░░░░░░░░░░│      they were before this update.       │
░░░░░░░░░░░░░░░░░░╘══════════════════════════════════════════╛

░░░░░░░░░░░░░░░░░░░░░░░░░░╒═══════════════════════╕
░░░░░░░░░░░░░░░░░░░░░░░░░░│     Undo week 5?      │
░░░░░░░░░░░░░░░░░░░░░░░░░░│                       │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╔══════╗   │
░░░░░░░░░░░░░░░░░░░░░░░░░░│      YES   ║  NO  ║   │
░░░░░░░░░░░░░░░░░░░░░░░░░░│            ╚══════╝   │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘═══════════════════════╛
)")));
  }  // the run's end lets the league go
  // NO is offered first, so Enter declines and the league stays updated.
  ProgramRun no;
  no.Keys(std::vector<int>{key::kEnter});
  EXPECT_EQ(no.Undo().status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), updated));
}

// A team file is written after the update, as the game would. Undo must list it as changed since,
// leave unchanged files out, and ask before putting it back.
TEST(NothingLost, UndoNamesTheFilesChangedSinceTheUpdateAndAsksBeforePuttingThemBack) {
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes original = LeagueNow();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  // The game plays the week: it writes a team file of its own.
  WriteTeamFile("GREENMAC.DTA", Roster({Player("Joe Passer", 1, kFalcons)}));
  const LeagueBytes played = LeagueNow();
  {
    ProgramRun run;
    EXPECT_THROW(run.Undo(), KeyScriptExhausted);  // at the question
    const std::string shown = run.Shown();
    EXPECT_NE(shown.find("Changed since, by the game or by hand:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("GREENMAC.DTA"), std::string::npos) << shown;
    // BAYCITY4.DTA was not touched after the update, so it must not be named.
    EXPECT_EQ(shown.find("BAYCITY4.DTA"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Put back the changed files"), std::string::npos) << shown;
    EXPECT_NE(shown.find("and undo week 5 anyway?"), std::string::npos) << shown;
  }
  {
    ProgramRun no;
    no.Keys(kEnter);  // NO is offered first
    no.Undo();
  }  // the run's end lets the league go
  EXPECT_TRUE(SameLeague(LeagueNow(), played));
  // YES puts back every file, the changed one included, giving the league from before week 5.
  EXPECT_EQ(UndoAnswering(kYes).status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), original));
}

// The changed list grows from 1 to 12 files. At every size the notice must fit eight lines of at
// most 40 characters each. Every file must be either named or counted in an " and N" tail.
TEST(NothingLost, TheFilesChangedSinceAnUpdateNeverCrowdTheUndoQuestion) {
  JournalEntry update;
  update.week = 5;
  update.download.name = "WEEK5.CAP";
  update.time = "2026-12-12 19:30:05";
  std::vector<std::string> changed = {"config.dta"};
  for (int team = 1; team <= 12; ++team) {
    SCOPED_TRACE(std::to_string(changed.size()) + " files changed");
    const LineList lines = UndoNoticeLines(update, changed);
    EXPECT_LE(lines.size(), 8u) << "the notice reaches the question's row";
    std::size_t named = 0;
    std::size_t more = 0;
    // Lines from index 6 on are the part that names files; the lines before them are not counted.
    for (std::size_t i = 6; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 40u);
      named += static_cast<std::size_t>(std::count_if(
          changed.begin(), changed.end(),
          [&](const std::string& name) { return lines[i].find(name) != std::string::npos; }));
      const std::size_t and_at = lines[i].find(" and ");
      // The number after " and " counts the files not named. For example, a line ending in " and
      // 4" adds 4 to the files found by name.
      if (and_at != std::string::npos) more = std::stoul(lines[i].substr(and_at + 5));
    }
    EXPECT_EQ(named + more, changed.size()) << "each file named or counted";
    // Added after the check, so the sizes checked run from 1 to 12.
    changed.push_back("TEAM" + std::to_string(1000 + team) + ".DTA");
  }
}

// --- one run at a time ---------------------------------------------------------------------------

TEST(NothingLost, ASecondTabulonIsRefusedAndWritesNothing) {
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes before = LeagueNow();
  // The lock is held by this process, so the refusal names this test's own process id.
  LeagueJournal first;
  long holder = 0;
  ASSERT_TRUE(first.Lock(holder));

  // Refused at once, before the title: the one key is the message's.
  ProgramRun second;
  second.Keys(std::vector<int>{kAnyKey});
  const RunOutcome refused = second.Update();
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.message, "tabulon: this league is being updated by another Tabulon (process " +
                                 std::to_string(::getpid()) + "); nothing was changed");
  EXPECT_TRUE(SameLeague(LeagueNow(), before));
  // The lock holder's journal gained no entry from the refused run.
  EXPECT_TRUE(first.Entries().empty());

  // With no keys the run stops at its first wait. That wait must be the refusal notice, not the
  // title.
  ProgramRun shown;
  EXPECT_THROW(shown.Update(), KeyScriptExhausted);
  EXPECT_EQ(shown.Shown().find("Press Any Key"), std::string::npos) << "no title first";
  EXPECT_NE(shown.Shown().find("║ This league is being updated by "), std::string::npos)
      << shown.Shown();
  EXPECT_NE(shown.Shown().find("another Tabulon (process " + std::to_string(::getpid()) + ")."),
            std::string::npos);
}

// --- the report --------------------------------------------------------------------------------

TEST(NothingLost, APrinterFailureKeepsTheReportForTheDisk) {
  // The first print to the printer fails; after the error window the choice comes back and PRINT
  // TO DISK is taken. The update stands and the report reaches the disk.
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes updated = UpdatedOnce();
  ProgramRun run;
  RunKeys keys;
  // PRINT TO PRINTER fails: the error window, a key, then the choice again: PRINT TO DISK.
  keys.report = {key::kEnter, kAnyKey, key::kDown, key::kEnter, kAnyKey};
  run.Keys(keys);
  run.Finish(keys);
  EXPECT_EQ(run.Update().status, 0);
  EXPECT_EQ(run.terminal.KeysLeft(), 0u);
  EXPECT_TRUE(SameLeague(LeagueNow(), updated));
  // The report file that PRINT TO DISK writes in the league directory.
  EXPECT_TRUE(std::filesystem::exists("problem.prn"));
}

}  // namespace
}  // namespace tabulon::testing
