// Whole runs in-process over a fixture league, for the promise that nothing is lost: an update
// interrupted anywhere before it completes leaves the league exactly as it was, and the next run
// says so and gives the bytes of an uninterrupted one; a week applied again replaces the first
// application; undo walks back; a second Tabulon keeps off; a printer failure keeps the report.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "platform/keys.hpp"
#include "platform/printer.hpp"
#include "program/run.hpp"
#include "program/undo.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/screen_expect.hpp"

namespace tabulon::testing {
namespace {

constexpr int kFalcons = 15;
constexpr int kCowboys = 17;
constexpr int kAnyKey = ' ';
const std::vector<int> kEnter = {key::kEnter};
const std::vector<int> kYes = {key::kLeft, key::kEnter};  // from NO to YES, confirmed
const std::vector<int> kNo = {key::kRight, key::kEnter};  // from YES to NO, confirmed

// --- the fixture league --------------------------------------------------------------------------

std::vector<TestRecord> GreenMachine() {
  return Roster(
      {Player("Joe Passer", 1, kFalcons).Set("SeasonPassAtt", 100).Set("SeasonPassYards", 800),
       Player("Al Catcher", 5, kFalcons).Set("SeasonRec", 10),
       Player("Ray Runner", 2, kCowboys).Set("SeasonRushAtt", 60)});
}
std::vector<TestRecord> BayCity() {
  return Roster({Player("Sam Sacker", 9, kCowboys).Set("SeasonSacks", 2),
                 Player("Ike Picks", 13, kCowboys).Set("SeasonDefInt", 1)});
}

// A week's capture: the Falcons' and the Cowboys' blocks, then one more team line with nothing
// after it, so a pause at each NFL team has one after the last record is written.
std::vector<std::string> Capture(int passing_yards) {
  return {"ATLANTA FALCONS",
          "PASSING          ATT CMP  PCT  YDS  AVG TD  LG INT",
          "PASSER,JOE       121  75 62.0 " + std::to_string(passing_yards) + "  7.9  6  41   4",
          "TEAM             140  80 57.1 1010  7.2  6  41   5",
          "RECEIVING         NO  YDS  AVG  LG  TD",
          "CATCHER,AL        15  201 13.4  40   1",
          "TEAM              80 1010 12.6  41   6",
          "DALLAS COWBOYS",
          "RUSHING          ATT  YDS  AVG  LG  TD",
          "RUNNER,RAY        75  310  4.1  22   2",
          "TEAM             100  400  4.0  22   3",
          "SACKS             NO",
          "SACKER,SAM       3.5",
          "TEAM               9",
          "INTERCEPTIONS     NO  YDS  AVG  LG  TD",
          "PICKS,IKE          2   35 17.5  30   1",
          "TEAM               4   50 12.5  30   1",
          "PHOENIX CARDINALS"};
}

void WriteLeague() {
  WriteOwners({"Green Machine", "Bay City 49 ers"});
  WriteConfig(4);
  WriteTeamFile("GREENMAC.DTA", GreenMachine());
  WriteTeamFile("BAYCITY4.DTA", BayCity());
  WriteDownload("week.cap", Capture(955));
  WriteDownload("corrected.cap", Capture(975));
  WriteDownload("next.cap", Capture(1200));
}

using LeagueBytes = std::map<std::string, std::vector<std::uint8_t>>;

LeagueBytes LeagueNow() {
  LeagueBytes files;
  for (const char* name : {"owners.dta", "config.dta", "GREENMAC.DTA", "BAYCITY4.DTA"}) {
    files[name] = ReadFile(name);
  }
  return files;
}

::testing::AssertionResult SameLeague(const LeagueBytes& actual, const LeagueBytes& expected) {
  for (const auto& [name, bytes] : expected) {
    if (actual.at(name) != bytes) return ::testing::AssertionFailure() << name << " differs";
  }
  return ::testing::AssertionSuccess();
}

// --- runs --------------------------------------------------------------------------------------

// The keys of a whole update, part by part.
struct RunKeys {
  std::vector<int> title = {kAnyKey};
  std::vector<int> recovered;  // a key for each message about an update put back
  std::vector<int> file = Typed("week.cap");
  std::vector<int> week = {key::kEnter, key::kEnter};   // the week offered, then YES
  std::vector<int> again;                               // the answer when asked to apply again
  std::vector<int> pause = {key::kEnter, key::kEnter};  // NO PAUSES, then YES
  std::vector<int> report = {key::kDown, key::kEnter, kAnyKey};  // PRINT TO DISK, the message
  std::vector<int> game = kNo;
};

class FailingPrinter : public Printer {
 public:
  void Print(const std::string&) override { throw TrappedFailure(27); }
};

// One run of the program on the league in the working directory, as main runs it.
class ProgramRun {
 public:
  ProgramRun() {
    context.progress_position = [] { return 3; };
    context.open_printer = [] { return std::make_unique<FailingPrinter>(); };
  }
  void Keys(const std::vector<int>& keys) {
    for (int key : keys) terminal.AddKey(key);
  }
  void Keys(const RunKeys& keys) {
    for (const auto* part : {&keys.title, &keys.recovered, &keys.file, &kEnter, &keys.week,
                             &keys.again, &keys.pause}) {
      Keys(*part);
    }
  }
  void Finish(const RunKeys& keys) {
    Keys(keys.report);
    Keys(keys.game);
  }
  RunOutcome Update() { return RunTabulon(context); }
  RunOutcome Undo() { return RunUndo(context); }
  std::string Shown() const { return DumpText(console.Screen(), console.DisplayedPage()); }

  HeadlessTerminal terminal;
  Console console{terminal};
  ProgramContext context{console};
};

RunOutcome WholeUpdate(const RunKeys& keys) {
  ProgramRun run;
  run.Keys(keys);
  run.Finish(keys);
  try {
    RunOutcome outcome = run.Update();
    EXPECT_EQ(run.terminal.KeysLeft(), 0u) << run.Shown();
    return outcome;
  } catch (const KeyScriptExhausted&) {
    ADD_FAILURE() << "keys ran out at\n" << run.Shown();
    return RunOutcome{-1, "", ""};
  }
}

// The league after one uninterrupted update of week 5 from `file`, made in a league of its own.
LeagueBytes UpdatedOnce(const std::string& file = "week.cap") {
  ScratchWorkDir elsewhere;
  WriteLeague();
  RunKeys keys;
  keys.file = Typed(file);
  EXPECT_EQ(WholeUpdate(keys).status, 0);
  return LeagueNow();
}

// --- interruptions -----------------------------------------------------------------------------

enum class Cause { kFailure, kCtrlC, kSigterm };

struct Stage {
  const char* what;
  std::vector<int> pause;   // the pause mode chosen, confirmed
  std::vector<int> before;  // keys the scan waits for before the interruption
  bool reaches_report;
};

const Stage kStages[] = {
    {"after the week is stored", {}, {}, false},
    {"after the first written player", {key::kDown, key::kEnter, key::kEnter}, {kAnyKey}, false},
    {"after the last team",
     {key::kDown, key::kDown, key::kEnter, key::kEnter},
     {kAnyKey, kAnyKey},
     false},
    {"at the report", {key::kEnter, key::kEnter}, {}, true},
};

void Interrupt(HeadlessTerminal& terminal, Cause cause) {
  switch (cause) {
    case Cause::kFailure:
      // What the file system might do at any moment: a disk that is full.
      terminal.AddEvent([] { throw TrappedFailure(61); });
      terminal.AddKey(kAnyKey);  // closes the error window
      break;
    case Cause::kCtrlC: terminal.AddKey(key::kCtrlC); break;
    case Cause::kSigterm: terminal.AddSignal(SIGTERM); break;
  }
}

int StatusOf(Cause cause) {
  switch (cause) {
    case Cause::kFailure: return 1;
    case Cause::kCtrlC: return 130;
    case Cause::kSigterm: return 128 + SIGTERM;
  }
  return -1;
}

const char* NameOf(Cause cause) {
  switch (cause) {
    case Cause::kFailure: return "a disk full";
    case Cause::kCtrlC: return "Ctrl+C";
    case Cause::kSigterm: return "SIGTERM";
  }
  return "";
}

TEST(NothingLost, AnInterruptedUpdateLeavesTheLeagueAsItWasAndTheNextRunCompletesIt) {
  const LeagueBytes updated = UpdatedOnce();
  for (const Stage& stage : kStages) {
    for (const Cause cause : {Cause::kFailure, Cause::kCtrlC, Cause::kSigterm}) {
      SCOPED_TRACE(std::string(NameOf(cause)) + " " + stage.what);
      ScratchWorkDir dir;
      WriteLeague();
      const LeagueBytes before = LeagueNow();
      {
        ProgramRun run;
        RunKeys keys;
        keys.pause = stage.pause;
        run.Keys(keys);
        run.Keys(stage.before);
        if (stage.reaches_report) run.Keys(std::vector<int>{key::kDown});
        Interrupt(run.terminal, cause);
        EXPECT_EQ(run.Update().status, StatusOf(cause));
        EXPECT_EQ(run.terminal.KeysLeft(), 0u);
      }
      if (stage.reaches_report) {
        EXPECT_TRUE(SameLeague(LeagueNow(), updated)) << "a completed update stands";
        continue;
      }
      EXPECT_TRUE(SameLeague(LeagueNow(), before));

      // Put back at once, so the next run has nothing to say about it.
      EXPECT_EQ(WholeUpdate(RunKeys{}).status, 0);
      EXPECT_TRUE(SameLeague(LeagueNow(), updated));
    }
  }
}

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
  EXPECT_EQ(outcome.message, "tabulon: can't find Atlanta Falcons in the first 400 lines of " +
                                 (dir.Path() / "week.cap").string());
  EXPECT_TRUE(SameLeague(LeagueNow(), before));
}

TEST(NothingLost, TheNextStartSaysWhatItPutBack) {
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes before = LeagueNow();
  {
    // A run killed in the middle: the journal says started, the league is half written.
    LeagueJournal killed;
    killed.Begin(EntryKind::kUpdate, 5, DownloadFile{"week.cap", DigestOfFile("week.cap")}, "",
                 {"config.dta", "GREENMAC.DTA", "BAYCITY4.DTA"});
    WriteConfig(5);
    WriteTeamFile("GREENMAC.DTA", Roster({}));
  }
  ProgramRun run;
  run.Keys(std::vector<int>{kAnyKey});
  EXPECT_THROW(run.Update(), KeyScriptExhausted);  // at the message's key wait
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

TEST(NothingLost, ADamagedBackupIsNeverUsedAndTheUserIsTold) {
  ScratchWorkDir dir;
  WriteLeague();
  {
    LeagueJournal killed;
    killed.Begin(EntryKind::kUpdate, 5, DownloadFile{"week.cap", DigestOfFile("week.cap")}, "",
                 {"config.dta", "GREENMAC.DTA"});
  }
  const std::string entry = LeagueJournal().Entries().at(0).id;
  WriteFile(std::string(kJournalDirectory) + "/" + entry + "/GREENMAC.DTA", "cut short");
  WriteConfig(5);
  const LeagueBytes half_written = LeagueNow();
  ProgramRun run;
  run.Keys(std::vector<int>{kAnyKey});
  EXPECT_THROW(run.Update(), KeyScriptExhausted);
  EXPECT_TRUE(SameLeague(LeagueNow(), half_written));
  EXPECT_NE(run.Shown().find("Its backup in .tabulon is damaged,"), std::string::npos)
      << run.Shown();
  EXPECT_NE(run.Shown().find("so the league was left as it is."), std::string::npos);
}

// --- a week applied again ----------------------------------------------------------------------

TEST(NothingLost, TheSameFileAgainAsksFirstAndNoWritesNothing) {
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
  EXPECT_EQ(LeagueJournal().Entries().size(), 1u);
}

TEST(NothingLost, ApplyingAWeekAgainGivesTheBytesOfOneApplication) {
  const struct {
    const char* what;
    std::string file;
    std::vector<int> week;  // as confirmed the second time
    std::string expected_file;
    float expected_week;
  } cases[] = {
      {"the same file, the same week", "week.cap", {'5', key::kEnter, key::kEnter}, "week.cap", 5},
      {"a corrected file for the same week",
       "corrected.cap",
       {'5', key::kEnter, key::kEnter},
       "corrected.cap",
       5},
      {"the same file, the next week offered",
       "week.cap",
       {key::kEnter, key::kEnter},
       "week.cap",
       6},
  };
  ForEachCase(cases, [&](const auto& c) {
    LeagueBytes expected = UpdatedOnce(c.expected_file);
    expected["config.dta"] = ConfigBytes(c.expected_week);
    ScratchWorkDir dir;
    WriteLeague();
    ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
    RunKeys again;
    again.file = Typed(c.file);
    again.week = c.week;
    again.again = kYes;
    EXPECT_EQ(WholeUpdate(again).status, 0);
    EXPECT_TRUE(SameLeague(LeagueNow(), expected));
    const std::vector<JournalEntry> standing = LeagueJournal().StandingUpdates();
    ASSERT_EQ(standing.size(), 1u) << "the first application was replaced";
    EXPECT_EQ(standing[0].download.name, c.file);
  });
}

TEST(NothingLost, AskingToApplyAgainNamesTheWeekAlreadyApplied) {
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  ProgramRun run;
  RunKeys keys;
  keys.week = {'5', key::kEnter, key::kEnter};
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

TEST(NothingLost, AnUpdateWhoseBackupIsDamagedIsNotReplaced) {
  ScratchWorkDir dir;
  WriteLeague();
  ASSERT_EQ(WholeUpdate(RunKeys{}).status, 0);
  const LeagueBytes updated = LeagueNow();
  const std::string entry = LeagueJournal().Entries().at(0).id;
  WriteFile(std::string(kJournalDirectory) + "/" + entry + "/BAYCITY4.DTA", "damaged");
  ProgramRun run;
  RunKeys keys;
  keys.file = Typed("corrected.cap");
  keys.week = {'5', key::kEnter, key::kEnter};
  keys.again = kYes;
  keys.pause = {kAnyKey};  // the message
  run.Keys(keys);
  EXPECT_EQ(run.Update().status, 1);
  EXPECT_TRUE(SameLeague(LeagueNow(), updated));
  EXPECT_EQ(LeagueJournal().StandingUpdates().at(0).id, entry);
}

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
  EXPECT_EQ(standing.back().week, 7);
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(7));
}

// --- undo --------------------------------------------------------------------------------------

RunOutcome UndoAnswering(const std::vector<int>& answer) {
  ProgramRun run;
  run.Keys(answer);
  run.Keys(std::vector<int>{kAnyKey});  // the message that follows
  RunOutcome outcome = run.Undo();
  EXPECT_EQ(run.terminal.KeysLeft(), 0u) << run.Shown();
  return outcome;
}

TEST(NothingLost, UndoWalksBackOneWeekAtATime) {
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
  ProgramRun no;
  no.Keys(std::vector<int>{key::kEnter});
  EXPECT_EQ(no.Undo().status, 0);
  EXPECT_TRUE(SameLeague(LeagueNow(), updated));
}

// --- one run at a time ---------------------------------------------------------------------------

TEST(NothingLost, ASecondTabulonIsRefusedAndWritesNothing) {
  ScratchWorkDir dir;
  WriteLeague();
  const LeagueBytes before = LeagueNow();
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
  EXPECT_TRUE(first.Entries().empty());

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
  EXPECT_TRUE(std::filesystem::exists("problem.prn"));
}

}  // namespace
}  // namespace tabulon::testing
