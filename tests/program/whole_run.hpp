// Whole runs of the program in-process over a small fixture league: the league and its weekly
// captures, the keys of a whole update part by part, and one run as main runs it. Shared by the
// tests that drive whole updates and undos.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/printer/printer.hpp"
#include "platform/terminal/keys.hpp"
#include "program/run.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/league_bytes.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/screen_expect.hpp"
#include "tests/support/update_keys.hpp"

namespace tabulon::testing {

inline constexpr int kFalcons = 15;
inline constexpr int kCowboys = 17;

// --- the fixture league --------------------------------------------------------------------------

inline std::vector<TestRecord> GreenMachine() {
  return Roster(
      {Player("Joe Passer", 1, kFalcons).Set("SeasonPassAtt", 100).Set("SeasonPassYards", 800),
       Player("Al Catcher", 5, kFalcons).Set("SeasonRec", 10),
       Player("Ray Runner", 2, kCowboys).Set("SeasonRushAtt", 60)});
}
inline std::vector<TestRecord> BayCity() {
  return Roster({Player("Sam Sacker", 9, kCowboys).Set("SeasonSacks", 2),
                 Player("Ike Picks", 13, kCowboys).Set("SeasonDefInt", 1)});
}

// A week's capture: the Falcons' and the Cowboys' blocks, then one more team line with nothing
// after it, so a pause at each NFL team has one after the last record is written.
inline std::vector<std::string> Capture(int passing_yards) {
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

inline void WriteLeague() {
  WriteOwners({"Green Machine", "Bay City 49 ers"});
  WriteConfig(4);
  WriteTeamFile("GREENMAC.DTA", GreenMachine());
  WriteTeamFile("BAYCITY4.DTA", BayCity());
  WriteDownload("week.cap", Capture(955));
  WriteDownload("corrected.cap", Capture(975));
  WriteDownload("next.cap", Capture(1200));
}

// --- runs --------------------------------------------------------------------------------------

// The keys of a whole update of the fixture's week.
struct RunKeys : UpdateKeys {
  RunKeys() : UpdateKeys("week.cap") {}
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
  void Keys(const std::vector<int>& keys) { terminal.AddKeys(keys); }
  // Up to the report's choice: a test's own keys may follow, then Finish.
  void Keys(const UpdateKeys& keys) { Keys(keys.ToReport()); }
  void Finish(const UpdateKeys& keys) { Keys(keys.FromReport()); }
  RunOutcome Update() { return RunTabulon(context); }
  RunOutcome Undo() { return RunUndo(context); }
  std::string Shown() const { return DumpText(console.Screen(), console.DisplayedPage()); }

  HeadlessTerminal terminal;
  Console console{terminal};
  ProgramContext context{console};
};

inline RunOutcome WholeUpdate(const UpdateKeys& keys) {
  ProgramRun run;
  run.Keys(keys.All());
  try {
    RunOutcome outcome = run.Update();
    EXPECT_EQ(run.terminal.KeysLeft(), 0u) << run.Shown();
    return outcome;
  } catch (const KeyScriptExhausted&) {
    ADD_FAILURE() << "keys ran out at\n" << run.Shown();
    return RunOutcome{-1, ""};
  }
}

// The league after `files` applied in turn, each for the week offered, made in a league of its
// own.
inline LeagueBytes UpdatedInTurn(const std::vector<std::string>& files) {
  ScratchWorkDir elsewhere;
  WriteLeague();
  for (const std::string& file : files) {
    RunKeys keys;
    keys.file = Typed(file);
    EXPECT_EQ(WholeUpdate(keys).status, 0);
  }
  return LeagueNow();
}

// The league after one uninterrupted update of week 5 from `file`, made in a league of its own.
inline LeagueBytes UpdatedOnce(const std::string& file = "week.cap") {
  return UpdatedInTurn({file});
}

// A run killed in the middle of week 5: its journal entry started, the league half written.
inline void KillWeek5Halfway() {
  LeagueJournal killed;
  killed.Begin(EntryPlan{EntryKind::kUpdate,
                         5,
                         DownloadFile{"week.cap", DigestOfFile("week.cap")},
                         "",
                         {"config.dta", "GREENMAC.DTA", "BAYCITY4.DTA"}});
  WriteConfig(5);
  WriteTeamFile("GREENMAC.DTA", Roster({}));
}

}  // namespace tabulon::testing
