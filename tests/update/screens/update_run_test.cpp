// Whole updates of a week with scripted keys over a fixture league, the core run with the screens'
// front end: the prompts, the week stored, the pause mode, the team files written and the problem
// players report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/errors.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/screen_expect.hpp"
#include "tests/support/update_keys.hpp"
#include "tests/update/screens/update_fixture.hpp"
#include "update/core/run_end.hpp"
#include "update/screens/problem_report.hpp"

namespace tabulon::testing {
namespace {

constexpr int kFalcons = 15;
constexpr int kCowboys = 17;

// --- the fixture league ------------------------------------------------------------------------

TestRecord Passer() {
  return Player("Joe Q Passer", 1, kFalcons)
      .Set("SeasonPassAtt", 100)
      .Set("SeasonPassComp", 60)
      .Set("SeasonPassYards", 800)
      .Set("SeasonPassTD", 5)
      .Set("SeasonPassInt", 3);
}
TestRecord RunnerJr() {
  return Player("Ray Runner Jr.", 2, kCowboys).Set("SeasonRushAtt", 60).Set("WeekRushAtt", 12);
}
TestRecord Catcher() {
  return Player("Al Catcher", 5, kFalcons).Set("SeasonRec", 10).Set("SeasonRecYards", 150);
}
TestRecord Bench() { return Player("Bo Bench", 15, kFalcons).Set("WeekRec", 4); }
TestRecord Lost() { return Player("Lou Lost", 0, kFalcons); }
TestRecord Sacker() { return Player("Sam Sacker", 9, kCowboys).Set("SeasonSacks", 2); }
TestRecord Picks() { return Player("Ike Picks", 13, kCowboys).Set("SeasonDefInt", 1); }
TestRecord Twin() { return Player("Tim Twin", 6, kFalcons); }

std::vector<TestRecord> GreenMachine() {
  return Roster({Passer(), RunnerJr(), Catcher(), OpenPlace(), Bench(), Lost()});
}
std::vector<TestRecord> BayCity() { return Roster({Sacker(), Picks(), Twin()}); }

const std::vector<std::string> kWeek = {
    "USA TODAY SPORTS CENTER",
    "NFL STATISTICS - MAIN MENU",
    "ATLANTA FALCONS",
    "PASSING          ATT CMP  PCT  YDS  AVG TD  LG INT",
    "PASSER,JOE       121  75 62.0  955  7.9  6  41   4",
    "TEAM             140  80 57.1 1010  7.2  6  41   5",
    "RECEIVING         NO  YDS  AVG  LG  TD",
    "CATCHER,AL        15  201 13.4  40   1",
    "TWIN,TIM           3   28  9.3  12   0",
    "TEAM              80 1010 12.6  41   6",
    "DALLAS COWBOYS",
    "SACKS             NO",
    "SACKER,SAM       3.5",
    "TEAM               9",
    "INTERCEPTIONS     NO  YDS  AVG  LG  TD",
    "PICKS,IKE          2   35 17.5  30   1",
    "TEAM               4   50 12.5  30   1",
    "PRESS <ENTER> FOR MORE",
};

void WriteLeague(float week_of_play = 4) {
  WriteOwners({"Green Machine", "Bay City 49 ers"});
  WriteConfig(week_of_play, 1);
  WriteTeamFile("GREENMAC.DTA", GreenMachine());
  WriteTeamFile("BAYCITY4.DTA", BayCity());
  WriteDownload("week1.cap", kWeek);
}

// The keys of a whole update of the fixture's week.
struct RunKeys : UpdateKeys {
  RunKeys() : UpdateKeys("week1.cap") {}
};

// A run's keys with these for the report's choice.
RunKeys ReportKeys(std::vector<int> report) {
  RunKeys keys;
  keys.report = std::move(report);
  return keys;
}

// Runs the update over the league written before, with the keys already scripted.
RunEnd Start(UpdateHarness& h) {
  h.LoadOwners();
  return h.RunWeek();
}

// A whole run with these keys.
RunEnd RunUpdate(UpdateHarness& h, const RunKeys& keys) {
  h.Keys({keys.UpdateAlone()});
  return Start(h);
}

// Runs the update until the keys given run out, and returns the screen then on display.
const TextScreen& ScreenWhenKeysRunOut(UpdateHarness& h,
                                       std::initializer_list<std::vector<int>> keys) {
  h.Keys(keys);
  EXPECT_THROW(Start(h), KeyScriptExhausted);
  return h.console.Screen();
}

// problem.prn as written on the fixture's day: the six heading lines, then `after_heading`.
std::string ReportText(const std::vector<std::string>& after_heading) {
  std::string text =
      std::string(31, ' ') + "PROBLEM PLAYERS" + std::string(32, ' ') + "\r\n" + " \r\n" +
      "             The following starter's stat files were not updated              \r\n"
      "           This may be due to spelling errors or the fact that they           \r\n"
      "              did not have any stats listed in the download file              \r\n"
      "   \r\n";
  for (const std::string& line : after_heading) text += line + "\r\n";
  return text;
}

// The week, the day and the two starters of the fixture league left without an update, in
// columns: Lou Lost's slot 0 has no name.
const std::vector<std::string> kProblemPlayers = {
    "Week 5 update, 2026-10-04: 2 starters not updated",
    "",
    "PLAYER     SLOT           TEAM",
    "JR.,RAY    RUNNING BACK   Green Machine",
    "LOST,LOU                  Green Machine",
};

// Screen rows given one by one, for the colour layers.
std::string Rows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

std::string ReadText(const std::string& name) {
  const std::vector<std::uint8_t> bytes = ReadFile(name);
  return std::string(bytes.begin(), bytes.end());
}

// --- whole runs --------------------------------------------------------------------------------

TEST(StatisticalUpdate, UpdatesEveryTeamFileAndWritesTheReport) {
  UpdateHarness h;
  WriteLeague();
  WriteFile("problem.prn", std::string(5000, 'x'));  // an old report is replaced
  const RunEnd end = RunUpdate(h, RunKeys{});

  EXPECT_TRUE(TeamFileHolds(
      "GREENMAC.DTA",
      Roster({WithPassing(Passer(), {121, 75, 955, 6, 4}, {21, 15, 155, 1, 1}), RunnerJr(),
              WithReceiving(Catcher(), {15, 201, 1}, {5, 51, 1}), OpenPlace(), Bench(), Lost()})));
  EXPECT_TRUE(TeamFileHolds(
      "BAYCITY4.DTA",
      Roster({WithSacks(Sacker(), 3.5, 1.5), WithInterceptions(Picks(), {2, 1}, {1, 1}),
              WithReceiving(Twin(), {3, 28, 0}, {3, 28, 0})})));
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1)) << "week 5 stored, nothing else changed";
  EXPECT_EQ(ReadText("problem.prn"), ReportText(kProblemPlayers));
  ASSERT_TRUE(std::holds_alternative<ends::Completed>(end));
  EXPECT_EQ(std::get<ends::Completed>(end).game_disk_flag, 1);
  EXPECT_EQ(h.state.PauseMode, Pauses::kNone);
  EXPECT_EQ(h.state.DisplayCount, 5);
  EXPECT_EQ(h.answer, Answer::kYes) << "the last question leaves YES for the game offer";
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
}

TEST(StatisticalUpdate, ShowsTheReportChoiceAndTheSavingMessage) {
  UpdateHarness h;
  WriteLeague();
  RunUpdate(h, RunKeys{});
  const TextScreen& screen = h.console.Screen();
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), OverBackdrop(R"(






░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║         You may have players whose files were not         ║
░░░░░░░░░║        updated due to spelling errors or the fact         ║
░░░░░░░░░║           that they just didn't have any stats.           ║
░░░░░░░░░║                                                           ║
░░░░░░░░░║        You may print a report of these players to         ║
░░░░░░░░░║       either your printer or a disk file for later        ║
░░░░░░░░░║          viewing and correction of player files           ║
░░░░░░░░░╚═════════════════════════╔══════════════════════╗══════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║   PRINT TO PRINTER   ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ ► PRINT TO DISK ◄    ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╚══════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╔══════════════════════════════════════╗
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ SAVING PROBLEM.PRN IN DATA DIRECTORY ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                                      ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╚═══════════ PRESS ANY KEY ════════════╝
)")));
}

TEST(StatisticalUpdate, AsksForTheDownloadFileInABox) {
  UpdateHarness h;
  WriteLeague();
  const TextScreen& screen = ScreenWhenKeysRunOut(h, {});
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║        Input the Name and Location of this week's         ║
░░░░░░░░░║           USA TODAY SPORTS CENTER download file           ║
░░░░░░░░░║    ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░     ║
░░░░░░░░░║                 example: C:\USA\WEEK1.CAP                 ║
░░░░░░░░░║                                                           ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝
)")));
}

// After a NO the week box is drawn again over the screen as it stands, without painting the
// backdrop first, so it takes the colours the yes/no box leaves: white on green.
TEST(StatisticalUpdate, AfterANoTheWeekBoxIsDrawnAgainWithoutRepainting) {
  UpdateHarness h;
  WriteLeague();
  const TextScreen& screen = ScreenWhenKeysRunOut(h, {Typed("week1.cap"), kEnter, kEnter, kNo});
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                  Input the week of play                   ║
░░░░░░░░░║                            5░                             ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝
)")));
  const std::string backdrop(80, '0');
  const std::string box = std::string(9, '0') + std::string(61, 'F') + std::string(10, '0');
  const std::string field = std::string(9, '0') + std::string(29, 'F') + "EE" +
                            std::string(30, 'F') + std::string(10, '0');
  EXPECT_TRUE(ScreenForeground(screen, screen.DisplayedPage(),
                               Rows({backdrop, backdrop, backdrop, backdrop, backdrop, backdrop,
                                     backdrop, backdrop, box, box, field, box}),
                               '0'));
  const std::string shade(80, '7');
  const std::string green = std::string(9, '7') + std::string(61, '2') + std::string(10, '7');
  const std::string blue_field = std::string(9, '7') + std::string(29, '2') + "11" +
                                 std::string(30, '2') + std::string(10, '7');
  EXPECT_TRUE(ScreenBackground(screen, screen.DisplayedPage(),
                               Rows({shade, shade, shade, shade, shade, shade, shade, shade, green,
                                     green, blue_field, green}),
                               '7'));
}

TEST(StatisticalUpdate, ARejectedFileNameIsOfferedAgain) {
  UpdateHarness h;
  WriteLeague();
  RunKeys keys;
  // "week1" does not exist; YES (selected at first) asks again with "week1" in the field, and
  // End then ".cap" completes the name.
  keys.file = Typed("week1");
  keys.file.push_back(key::kEnter);
  keys.file.push_back(key::kEnter);
  keys.file.push_back(key::kEnd);
  for (int k : Typed(".cap")) keys.file.push_back(k);
  RunUpdate(h, keys);
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1));
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
}

// A download file named on the command line (as a shell's completion typed it) fills the prompt,
// where Enter takes it.
TEST(StatisticalUpdate, TheFilePromptStartsWithTheFileNamedOnTheCommandLine) {
  UpdateHarness h;
  WriteLeague();
  h.ctx.download_name = "week1.cap";
  const TextScreen& screen = ScreenWhenKeysRunOut(h, {});
  EXPECT_NE(DumpText(screen, screen.DisplayedPage()).find("║    week1.cap░░░"), std::string::npos)
      << DumpText(screen, screen.DisplayedPage());

  UpdateHarness run;
  WriteLeague();
  run.ctx.download_name = "week1.cap";
  RunKeys keys;
  keys.file.clear();
  RunUpdate(run, keys);
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1));
  EXPECT_EQ(ReadText("problem.prn"), ReportText(kProblemPlayers));
}

// A name with letters beyond ASCII: typed at the prompt as code page 437 keys and looked for in
// UTF-8; given on the command line, shown in code page 437 ("?" where it has no glyph) and
// opened byte for byte as given when Enter takes it, edited or not.
TEST(StatisticalUpdate, ANameWithAccentsIsFoundTypedOrGivenAndShownInTheCodePage) {
  struct Case {
    const char* what;
    std::string on_disk;  // the download file's name in the directory
    std::string given;    // on the command line
    std::vector<int> typed;
    std::string shown;  // the prompt's start, fill cells as ░
  };
  const std::string ete = "Semaine 5 \xC3\x89t\xC3\xA9.CAP";  // precomposed, UTF-8
  const Case cases[] = {
      {"typed", ete, "", Typed("Semaine 5 \x90t\x82.CAP"), "║    ░░░░░░"},
      {"given", ete, ete, {}, "║    Semaine 5 \u00c9t\u00e9.CAP░░░"},
      {"given, decomposed",
       "E\xCC\x81t\xC3\xA9.cap",
       "E\xCC\x81t\xC3\xA9.cap",
       {},
       "║    E?t\u00e9.cap░░░"},
      {"given, not UTF-8", "\xC9t\xE9.cap", "\xC9t\xE9.cap", {}, "║    ?t?.cap░░░"},
      {"given, then edited: the name typed is UTF-8",
       ete,
       "Semaine 5 E.CAP",
       {key::kHome, key::kCtrlRight, key::kCtrlRight, key::kDelete, key::kInsert, 144, 't', 130},
       "║    Semaine 5 E.CAP░░░"},
  };
  ForEachCase(cases, [](const Case& c) {
    {
      UpdateHarness h;
      WriteLeague();
      h.ctx.download_name = c.given;
      const TextScreen& screen = ScreenWhenKeysRunOut(h, {});
      const std::string text = DumpText(screen, screen.DisplayedPage());
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
    UpdateHarness run;
    WriteLeague();
    std::filesystem::rename("week1.cap", c.on_disk);
    run.ctx.download_name = c.given;
    RunKeys keys;
    keys.file = c.typed;
    RunUpdate(run, keys);
    EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1));
    EXPECT_EQ(run.terminal.KeysLeft(), 0u);
  });
}

// How the program ends then (status 0, the screen cleared, the line on standard error) is in
// tests/program/run_test.cpp.
TEST(StatisticalUpdate, GivingUpOnTheFileNameEndsTheProgramUntouched) {
  UpdateHarness h;
  WriteLeague();
  h.Keys({Typed("nofile.cap"), kEnter, kNo});
  const RunEnd end = Start(h);
  const auto* missing = std::get_if<ends::DownloadNotFound>(&end);
  ASSERT_NE(missing, nullptr) << "the update went on";
  EXPECT_EQ(missing->file, "nofile.cap");
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(4, 1));
  EXPECT_TRUE(TeamFileHolds("GREENMAC.DTA", GreenMachine()));
  EXPECT_TRUE(TeamFileHolds("BAYCITY4.DTA", BayCity()));
}

// As league files are: WEEK1.CAP finds week1.cap; and "~/" is the home directory, as the example
// ~/captures/week1.cap promises.
TEST(StatisticalUpdate, TheDownloadFileIsFoundWhateverItsLetterCaseAndFromTheHomeDirectory) {
  for (const char* typed : {"WEEK1.CAP", "~/captures/Week1.Cap"}) {
    UpdateHarness h;
    WriteLeague();
    std::filesystem::create_directories(h.dir.Path() / "home" / "captures");
    std::filesystem::copy_file("week1.cap", h.dir.Path() / "home" / "captures" / "week1.cap");
    const EnvironmentVariable home("HOME", (h.dir.Path() / "home").string());
    RunKeys keys;
    keys.file = Typed(typed);
    RunUpdate(h, keys);
    EXPECT_EQ(ReadText("problem.prn"), ReportText(kProblemPlayers)) << typed;
    EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1)) << typed;
  }
}

// A download file that fails once found (here removed while the week is asked) is named in the
// error window as the user typed it; standard error gets the file that was opened.
TEST(StatisticalUpdate, AFailingDownloadFileIsNamedAsTyped) {
  UpdateHarness h;
  WriteLeague();
  const std::filesystem::path home = h.dir.Path() / "home";
  std::filesystem::create_directories(home / "captures");
  std::filesystem::rename("week1.cap", home / "captures" / "week1.cap");
  const EnvironmentVariable home_variable("HOME", home.string());
  h.Keys({Typed("~/captures/Week1.Cap"), kEnter});
  h.terminal.AddEvent([&] { std::filesystem::remove(home / "captures" / "week1.cap"); });
  h.Keys({kEnter, kEnter});
  try {
    Start(h);
    ADD_FAILURE() << "the update went on";
  } catch (const TrappedFailure& failure) {
    EXPECT_EQ(failure.Number(), kFileNotFound);
    EXPECT_EQ(failure.Name(), "~/captures/Week1.Cap");
    EXPECT_EQ(failure.File(), (home / "captures" / "week1.cap").string());
  }
}

TEST(StatisticalUpdate, TheReportIsWrittenUnderItsOwnName) {
  UpdateHarness h;
  WriteLeague();
  WriteFile("PROBLEM.PRN", std::string("a report of another program"));
  RunUpdate(h, RunKeys{});
  EXPECT_EQ(ReadText("problem.prn"), ReportText(kProblemPlayers));
  EXPECT_EQ(ReadText("PROBLEM.PRN"), "a report of another program");
}

TEST(StatisticalUpdate, StoresTheWeekTheUserConfirms) {
  const struct {
    const char* what;
    float stored;
    std::vector<int> keys;
    float expected;
  } cases[] = {
      {"the stored week plus one", 4, {key::kEnter, key::kEnter}, 5},
      {"a stored week that is no number offers 1", std::nanf(""), {key::kEnter, key::kEnter}, 1},
      {"the last week of the season", 21, {'2', '2', key::kEnter, key::kEnter}, 22},
      {"the first", 0, {'0', '1', key::kEnter, key::kEnter}, 1},
      // NO keeps the entry in the field; the question then starts on NO.
      {"NO asks again, starting on NO",
       6,
       {'7', key::kEnter, key::kRight, key::kEnter, key::kEnter, key::kLeft, key::kEnter},
       7},
  };
  ForEachCase(cases, [&](const auto& c) {
    UpdateHarness h;
    WriteLeague(c.stored);
    RunKeys keys;
    keys.week = c.keys;
    RunUpdate(h, keys);
    EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(c.expected, 1));
    EXPECT_EQ(h.terminal.KeysLeft(), 0u);
  });
}

// Anything but a whole number of the season's weeks sounds the error tune and goes back to the
// field before the question is asked: the week then stored is the one typed after it.
TEST(StatisticalUpdate, AWeekOutsideTheSeasonIsEditedAgainBeforeTheQuestion) {
  const struct {
    const char* what;
    std::vector<int> typed;
  } cases[] = {
      {"letters", {'x', 'a'}},
      {"a digit and a letter", {'5', 'x'}},
      {"past the season", {'9', '9'}},
      {"just past it", {'2', '3'}},
      {"week 0", {'0'}},
      {"a negative week", {'-', '1'}},
      {"half a week", {'.', '5'}},
      {"nothing", {}},
  };
  ForEachCase(cases, [&](const auto& c) {
    UpdateHarness h;
    WriteLeague(6);  // week 7 is the next
    RunKeys keys;
    keys.week = {key::kCtrlY};
    keys.week.insert(keys.week.end(), c.typed.begin(), c.typed.end());
    // Enter leaves the field; Ctrl+Y, 7 and Enter edit it again, and the last Enter is YES.
    keys.week.insert(keys.week.end(), {key::kEnter, key::kCtrlY, '7', key::kEnter, key::kEnter});
    RunUpdate(h, keys);
    EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(7, 1));
    EXPECT_EQ(h.terminal.Tunes().size(), 1u) << "the error tune, once";
    EXPECT_EQ(h.terminal.KeysLeft(), 0u);
  });
}

// A week refused says, besides the error tune, what a week may be, on the row the question
// "Correct?" takes; the next key takes the note away.
TEST(StatisticalUpdate, ARefusedWeekSaysWhatAWeekIsUntilTheNextKey) {
  UpdateHarness h;
  WriteLeague();
  const std::vector<int> refused = {key::kCtrlY, '2', '3', key::kEnter};
  const TextScreen& screen = ScreenWhenKeysRunOut(h, {Typed("week1.cap"), kEnter, refused});
  EXPECT_EQ(h.terminal.Tunes().size(), 1u);
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                  Input the week of play                   ║
░░░░░░░░░║                            23                             ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░ The week is a whole number from 1 to 22 ░░░░░░░░░░░░░░░░░░░░
)")));

  UpdateHarness next;
  WriteLeague();
  const TextScreen& after =
      ScreenWhenKeysRunOut(next, {Typed("week1.cap"), kEnter, refused, {key::kDelete}});
  EXPECT_TRUE(ScreenText(after, after.DisplayedPage(), OverBackdrop(R"(








░░░░░░░░░╔═══════════════════════════════════════════════════════════╗
░░░░░░░░░║                  Input the week of play                   ║
░░░░░░░░░║                            3░                             ║
░░░░░░░░░╚═══════════════════════════════════════════════════════════╝
)")));
}

TEST(StatisticalUpdate, WithoutTheFalconsTheWeekIsPutBack) {
  UpdateHarness h;
  WriteLeague();
  WriteDownload("week1.cap", {"NFL STATISTICS", "DALLAS COWBOYS"});
  // The program then says "Can't Find Atlanta Falcons" and ends (tests/program/run_test.cpp).
  const RunEnd end = RunUpdate(h, ReportKeys({}));
  const auto* missing = std::get_if<ends::NoFirstTeam>(&end);
  ASSERT_NE(missing, nullptr) << "the update went on";
  EXPECT_EQ(missing->download, "week1.cap");
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(4, 1));
  EXPECT_TRUE(TeamFileHolds("GREENMAC.DTA", GreenMachine()));
  EXPECT_TRUE(h.journal.StandingUpdates().empty());
}

// Stopped between two records, so no record is ever left half written, and put back whole.
TEST(StatisticalUpdate, CtrlCTypedDuringTheScanPutsTheLeagueBack) {
  UpdateHarness h;
  WriteLeague();
  RunKeys keys;
  keys.scan = {key::kCtrlC};
  keys.report.clear();
  try {
    RunUpdate(h, keys);
    ADD_FAILURE() << "the update went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 130);
  }
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(4, 1));
  EXPECT_TRUE(TeamFileHolds("GREENMAC.DTA", GreenMachine()));
  EXPECT_TRUE(TeamFileHolds("BAYCITY4.DTA", BayCity()));
}

// The marker of the last team record read stays in the processing window; the pause menu opens
// over it and the question names the item chosen.
TEST(StatisticalUpdate, AsksToConfirmThePauseModeOverTheProcessingWindow) {
  UpdateHarness h;
  WriteLeague();
  const TextScreen& screen =
      ScreenWhenKeysRunOut(h, {Typed("week1.cap"), kEnter, kEnter, kEnter, kEnter});
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), OverBackdrop(R"(









░░░░░░░░░░░░░░░░░░░╒══════════════════════════════════════════╕
░░░░░░░░░░░░░░░░░░░│         Processing Player Files          │
░░░░░░░░░░░░░░░░░░░│             Please Stand By              │
░░░░░░░░░░░░░░░░░░░│                    ♦                     │
░░░░░░░░░░░░░░░░░░░╘══════════════════════════════════════════╛

░░░░░░░░░░░░░░░░░░░░░░░░░░╒═══════════════════════╕════════════════════════════╗
░░░░░░░░░░░░░░░░░░░░░░░░░░│      NO PAUSES?       │NO PAUSES ◄                 ║
░░░░░░░░░░░░░░░░░░░░░░░░░░│                       │PAUSE AFTER EACH PLAYER     ║
░░░░░░░░░░░░░░░░░░░░░░░░░░│   ╔═══════╗           │PAUSE AFTER EACH NFL TEAM   ║
░░░░░░░░░░░░░░░░░░░░░░░░░░│   ║  YES  ║   NO      │════════════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░│   ╚═══════╝           │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘═══════════════════════╛
)")));
}

// Any number of NOs to the pause question, and Esc in its menu, must not run out of screen pages.
TEST(StatisticalUpdate, ThePauseQuestionCanBeAnsweredNoAnyNumberOfTimes) {
  UpdateHarness h;
  WriteLeague();
  RunKeys keys;
  keys.pause.clear();
  for (int i = 0; i < 8; ++i) {
    keys.pause.push_back(key::kEnter);  // NO PAUSES
    keys.pause.insert(keys.pause.end(), kNo.begin(), kNo.end());
  }
  keys.pause.push_back(key::kEsc);
  keys.pause.insert(keys.pause.end(), {key::kDown, key::kDown, key::kEnter, key::kEnter});
  keys.scan = {' ', ' '};  // the Dallas line and the end of the file
  keys.report = {key::kEsc};
  RunUpdate(h, keys);
  EXPECT_EQ(h.state.PauseMode, Pauses::kEachTeam);
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
  EXPECT_FALSE(std::filesystem::exists("problem.prn"));
}

// Esc does not leave the pause menu, for a pause mode must be chosen: the menu starts again
// with its bar on NO PAUSES, as the manual says.
TEST(StatisticalUpdate, EscStartsThePauseMenuAgainFromItsFirstItem) {
  UpdateHarness h;
  WriteLeague();
  RunKeys keys;
  keys.pause = {key::kDown, key::kDown, key::kEsc, key::kEnter, key::kEnter};
  RunUpdate(h, keys);
  EXPECT_EQ(h.state.PauseMode, Pauses::kNone);
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
}

TEST(StatisticalUpdate, PauseModesWaitAsChosen) {
  const struct {
    const char* what;
    std::vector<int> pause;
    int scan_waits;
  } cases[] = {
      {"no pauses", {key::kEnter, key::kEnter}, 0},
      {"after each player shown", {key::kDown, key::kEnter, key::kEnter}, 5},
      {"after each NFL team line and at the end",
       {key::kDown, key::kDown, key::kEnter, key::kEnter},
       2},
  };
  int no_pause_waits = 0;
  ForEachCase(cases, [&](const auto& c) {
    UpdateHarness h;
    WriteLeague();
    RunKeys keys;
    keys.pause = c.pause;
    keys.scan.assign(static_cast<std::size_t>(c.scan_waits), ' ');
    keys.report = {key::kEsc};
    RunUpdate(h, keys);
    EXPECT_EQ(h.terminal.KeysLeft(), 0u);
    if (c.scan_waits == 0) no_pause_waits = h.terminal.KeyWaits();
    // The menu bar moves are waits of their own; what differs besides is the scan's waits.
    const int menu_moves = static_cast<int>(c.pause.size()) - 2;
    EXPECT_EQ(h.terminal.KeyWaits() - menu_moves, no_pause_waits + c.scan_waits);
  });
}

TEST(ProblemPlayersReport, EscWritesNothingAndThePrinterGetsTheSameBytes) {
  {
    UpdateHarness h;
    WriteLeague();
    RunUpdate(h, ReportKeys({key::kEsc}));
    EXPECT_FALSE(std::filesystem::exists("problem.prn"));
    EXPECT_TRUE(h.printed.jobs.empty());
  }
  {
    UpdateHarness h;
    WriteLeague();
    RunUpdate(h, ReportKeys({key::kEnter}));  // PRINT TO PRINTER
    ASSERT_EQ(h.printed.jobs.size(), 1u);
    EXPECT_EQ(h.printed.jobs[0], ReportText(kProblemPlayers));
    EXPECT_FALSE(std::filesystem::exists("problem.prn"));
  }
}

// While the printer takes the report and the job is watched, the saving message's window says
// so, without waiting for a key; the job's end takes it away and leaves the menu as it was.
TEST(ProblemPlayersReport, PrintingShowsItsMessageWhileTheJobIsWatched) {
  for (const int failure : {0, 27}) {
    UpdateHarness h;
    WriteLeague();
    h.printed.failure = failure;
    std::string while_printing;
    h.printed.while_printing = [&h, &while_printing] {
      while_printing = DumpText(h.console.Screen(), h.console.DisplayedPage());
    };
    // A failure shows its error, then the choice again: Esc.
    RunUpdate(h, ReportKeys(failure == 0 ? std::vector<int>{key::kEnter}
                                         : std::vector<int>{key::kEnter, key::kEsc}));
    EXPECT_EQ(
        while_printing,
        Rows({
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░╔═══════════════════════════════════════════════════════════╗░░░░░░░░░░",
            "░░░░░░░░░║         You may have players whose files were not         ║░░░░░░░░░░",
            "░░░░░░░░░║        updated due to spelling errors or the fact         ║░░░░░░░░░░",
            "░░░░░░░░░║           that they just didn't have any stats.           ║░░░░░░░░░░",
            "░░░░░░░░░║                                                           ║░░░░░░░░░░",
            "░░░░░░░░░║        You may print a report of these players to         ║░░░░░░░░░░",
            "░░░░░░░░░║       either your printer or a disk file for later        ║░░░░░░░░░░",
            "░░░░░░░░░║          viewing and correction of player files           ║░░░░░░░░░░",
            "░░░░░░░░░╚═════════════════════════╔══════════════════════╗══════════╝░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ ► PRINT TO PRINTER ◄ ║░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║   PRINT TO DISK      ║░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╚══════════════════════╝░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╔═════════════════════════════════╗░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║ PRINTING PROBLEM PLAYERS REPORT ║░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                                 ║░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╚═════════════════════════════════╝░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
        }))
        << "failure " << failure;
    const std::string after = DumpText(h.console.Screen(), h.console.DisplayedPage());
    EXPECT_EQ(after.find("PRINTING"), std::string::npos) << after;
    EXPECT_EQ(h.terminal.KeysLeft(), 0u) << "no key is waited for";
  }
}

TEST(ProblemPlayersReport, APrinterFailureShowsItsErrorAndOffersTheChoiceAgain) {
  UpdateHarness h;
  WriteLeague();
  h.printed.failure = 27;
  // PRINT TO PRINTER fails; the choice comes back, and PRINT TO DISK saves the report.
  RunUpdate(h, ReportKeys({key::kEnter, key::kDown, key::kEnter, key::kEnter}));
  EXPECT_EQ(h.failures_shown, std::vector<int>{27});
  EXPECT_EQ(ReadText("problem.prn"), ReportText(kProblemPlayers));
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1)) << "the update stands";
  EXPECT_EQ(h.journal.StandingUpdates().size(), 1u);
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
}

// problem.prn that cannot be written after a completed update is answered as a printer that
// fails: its error window, then the choice again. The update stands, and says so at the end.
TEST(ProblemPlayersReport, AReportThatCannotBeSavedShowsItsErrorAndOffersTheChoiceAgain) {
  UpdateHarness h;
  WriteLeague();
  std::filesystem::create_directory("problem.prn");
  // PRINT TO DISK fails (a folder of that name); again; then Esc for no report.
  RunUpdate(h, ReportKeys({key::kDown, key::kEnter, key::kDown, key::kEnter, key::kEsc}));
  EXPECT_EQ(h.failures_shown, (std::vector<int>{kPathFileAccessError, kPathFileAccessError}));
  EXPECT_EQ(ReadFile("config.dta"), ConfigBytes(5, 1)) << "the update stands";
  EXPECT_EQ(h.journal.StandingUpdates().size(), 1u);
  EXPECT_TRUE(h.state.Result.applied);
  EXPECT_EQ(h.state.Result.listed_in, "");
  EXPECT_EQ(h.state.Result.report_failure, "error 75 (PATH/FILE ACCESS ERROR): problem.prn");
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
}

TEST(ProblemPlayersReport, TheResultSaysHowManyStartersWereNotUpdatedAndWhereTheyAreListed) {
  const struct {
    const char* what;
    std::vector<int> report;
    std::string listed_in;
  } cases[] = {
      {"to disk", {key::kDown, key::kEnter, key::kEnter}, "problem.prn"},
      {"to the printer", {key::kEnter}, "the printed report"},
      {"nowhere", {key::kEsc}, ""},
  };
  ForEachCase(cases, [](const auto& c) {
    UpdateHarness h;
    WriteLeague();
    RunUpdate(h, ReportKeys(c.report));
    EXPECT_TRUE(h.state.Result.applied);
    EXPECT_EQ(h.state.Result.week, 5);
    EXPECT_EQ(h.state.Result.starters_not_updated, 2);
    EXPECT_EQ(h.state.Result.listed_in, c.listed_in);
    EXPECT_EQ(h.state.Result.report_failure, "");
  });
}

TEST(ProblemPlayersReport, ListsStartersNotUpdatedInIndexOrder) {
  Owners owners;
  owners.teams = {"Green Machine", "Bay City 49 ers"};
  const auto entry = [](std::string name, int owner, int record, int updated, int slot) {
    name.resize(30, ' ');
    return StarterEntry{name,
                        15,
                        static_cast<std::int16_t>(owner),
                        static_cast<std::int16_t>(record),
                        static_cast<std::int16_t>(updated),
                        static_cast<std::int16_t>(slot)};
  };
  const StarterIndex index = {
      entry("PASSER,JOE", 1, 1, 1, 1),  // updated
      entry("RUNNER,RAY", 1, 2, 0, 3),  // a starter not updated
      entry("BENCH,BO", 1, 3, 0, 15),   // bench players are never listed
      entry("", 1, 4, 0, 14),           // an empty name is still a starter
      entry("TWIN,TIM", 2, 1, 0, 7),
  };
  const ReportDay day{5, "2026-10-04"};
  const std::vector<std::string> lines = ProblemReportLines(index, owners, day);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], std::string(31, ' ') + "PROBLEM PLAYERS" + std::string(32, ' '));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{
                "Week 5 update, 2026-10-04: 3 starters not updated",
                "",
                "PLAYER       SLOT             TEAM",
                "RUNNER,RAY   RUNNING BACK     Green Machine",
                "             DEFENSIVE BACK   Green Machine",
                "TWIN,TIM     WIDE RECEIVER    Bay City 49 ers",
            }));
  std::vector<std::string> nobody(lines.begin(), lines.begin() + 6);
  nobody.emplace_back("Week 1 update, 2026-09-06: every starter updated");
  EXPECT_EQ(ProblemReportLines({index[0], index[2]}, owners, {1, "2026-09-06"}), nobody)
      << "with nobody to list, the heading lines and the week's line";
}

}  // namespace
}  // namespace tabulon::testing
