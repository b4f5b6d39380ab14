// Whole runs in-process over fixture leagues that are wrong in the ways a league can be: a team
// file missing or unusable, a league file that leads out of the league, a report cut short.
// Each is an error the user is told of, with the file it concerns, and the league stays as it
// was; nothing outside the league is ever written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "platform/terminal/keys.hpp"
#include "program/run.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/league_bytes.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/update_keys.hpp"

namespace tabulon::testing {
namespace {

constexpr int kFalcons = 15;
std::vector<int> Keys(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// The fixture's week, as a person updates it.
UpdateKeys Week() { return UpdateKeys("week.cap"); }

void WriteLeague() {
  WriteOwners({"Alpha", "Beta"});
  WriteConfig(4);
  WriteTeamFile("ALPHA.DTA", Roster({Player("Joe Passer", 1, kFalcons)}));
  WriteTeamFile("BETA.DTA", Roster({Player("Al Catcher", 5, kFalcons)}));
  WriteDownload("week.cap", {"ATLANTA FALCONS", "PASSING", "PASSER,JOE        10   5 50.0  100",
                             "TEAM", "RECEIVING", "CATCHER,AL         3   40", "TEAM"});
}

struct Ran {
  RunOutcome outcome;
  std::string screen;  // the screen when the run waited for its last key
};

// Runs the program with these keys; the last one answers the error window.
Ran RunWith(const std::vector<int>& keys) {
  HeadlessTerminal terminal;
  terminal.AddKeys(keys);
  Console console(terminal);
  ProgramContext context(console);
  context.progress_position = [] { return 1; };
  Ran ran;
  ran.outcome = RunTabulon(context);
  ran.screen = DumpText(console.Screen(), console.DisplayedPage());
  return ran;
}

TEST(Robustness, ATeamFileThatCannotBeUsedEndsInTheTrapNamingItAndTheLeagueIsAsItWas) {
  const struct {
    const char* what;
    void (*make)();
    int number;
    const char* text;
  } cases[] = {
      {"missing", [] { std::filesystem::remove("BETA.DTA"); }, 53, "FILE NOT FOUND"},
      {"a directory",
       [] {
         std::filesystem::remove("BETA.DTA");
         std::filesystem::create_directory("BETA.DTA");
       },
       75, "PATH/FILE ACCESS ERROR"},
      {"a FIFO",
       [] {
         std::filesystem::remove("BETA.DTA");
         ::mkfifo("BETA.DTA", 0644);
       },
       75, "PATH/FILE ACCESS ERROR"},
  };
  ForEachCase(cases, [&](const auto& c) {
    ScratchWorkDir dir;
    WriteLeague();
    c.make();
    const auto before = LeagueNow();
    const Ran ran = RunWith(Keys({Week().ToReport(), {kAnyKey}}));
    EXPECT_EQ(ran.outcome.status, 1);
    EXPECT_EQ(ran.outcome.message, "tabulon: error " + std::to_string(c.number) + " (" + c.text +
                                       "): " + (dir.Path() / "BETA.DTA").string());
    EXPECT_EQ(LeagueNow(), before) << "the week is put back too";
  });
}

TEST(Robustness, ATeamNameThatLeavesTheLeagueDirectoryIsRefused) {
  ScratchWorkDir dir;
  WriteLeague();
  WriteOwners({"Alpha", "../Beta"});
  const auto before = LeagueNow();
  const Ran ran = RunWith(Keys({Week().ToReport(), {kAnyKey}}));
  EXPECT_EQ(ran.outcome.status, 1);
  EXPECT_EQ(ran.outcome.message, "tabulon: error 64: " + (dir.Path() / "../BETA.DTA").string());
  EXPECT_EQ(LeagueNow(), before);
}

TEST(Robustness, ALeagueFileThatLeadsElsewhereIsRefusedBeforeAnythingIsWritten) {
  ScratchDir elsewhere;
  WriteFile(elsewhere / "victim", TeamFileBytes(Roster({Player("Al Catcher", 5, kFalcons)})));
  const auto victim = ReadFile(elsewhere / "victim");
  ScratchWorkDir dir;
  WriteLeague();
  std::filesystem::remove("BETA.DTA");
  std::filesystem::create_symlink(elsewhere / "victim", "BETA.DTA");
  const auto before = LeagueNow();
  const Ran ran = RunWith(Keys({Week().ToWeek(), {kAnyKey}}));
  EXPECT_EQ(ran.outcome.status, 1);
  EXPECT_EQ(ran.outcome.message,
            "tabulon: error 70 (DISK WRITE PROTECTED): " + (dir.Path() / "BETA.DTA").string());
  EXPECT_EQ(LeagueNow(), before);
  EXPECT_EQ(ReadFile(elsewhere / "victim"), victim);
  EXPECT_TRUE(LeagueJournal().Entries().empty()) << "no backup was begun";
}

// Ctrl+C while "SAVING PROBLEM.PRN" waits for its key: the update stands, and last week's
// report is still there, whole.
TEST(Robustness, AReportCutShortLeavesLastWeeksReportWhole) {
  ScratchWorkDir dir;
  WriteLeague();
  WriteFile("problem.prn", "last week's report\r\n");
  const Ran ran = RunWith(Keys({Week().ToReport(), {key::kDown, key::kEnter, key::kCtrlC}}));
  EXPECT_EQ(ran.outcome.status, 130);
  EXPECT_EQ(ReadFileText("problem.prn"), "last week's report\r\n");
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5)) << "the update completed before the report";
}

}  // namespace
}  // namespace tabulon::testing
