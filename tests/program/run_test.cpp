// Whole runs of Tabulon in-process: scripted keys, a headless terminal and a scratch league.
#include "program/run.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.hpp"
#include "platform/terminal/keys.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/headless_terminal.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"
#include "tests/support/screen_expect.hpp"
#include "tests/support/update_keys.hpp"

namespace tabulon {
namespace {

using testing::HeadlessTerminal;
using testing::kAnyKey;
using testing::KeyScriptExhausted;
using testing::OverBackdrop;
using testing::Roster;
using testing::ScratchWorkDir;
using testing::ScreenBackground;
using testing::ScreenText;
using testing::WriteConfig;
using testing::WriteDownload;
using testing::WriteFile;
using testing::WriteOwners;
using testing::WriteTeamFile;

// A team file of 20 empty roster places.
void WriteEmptyTeamFile(const std::string& name) { WriteTeamFile(name, Roster({})); }

// config.dta at week 0, and a download file holding only the Atlanta Falcons line.
void WriteWeek() {
  WriteConfig(0);
  WriteDownload("week.cap", {"ATLANTA FALCONS"});
}

void WriteScript(const std::string& name) {
  WriteFile(name, "#!/bin/sh\nexit 0\n");
  ::chmod(name.c_str(), 0755);
}

// The background colours under the "Can't find the team data files!" box: green inside, a black
// shadow, and the title's screen around it, written as dots.
constexpr std::string_view kMessageBackground = R"(













........................22222222222222222222222222222222222.
.......................022222222222222222222222222222222222.
.......................022222222222222222222222222222222222.
.......................022222222222222222222222222222222222.
.......................022222222222222222222222222222222222.
.......................022222222222222222222222222222222222.
.......................00000000000000000000000000000000000.
)";

std::string MessageBackground(char title_background) {
  std::string rows(kMessageBackground);
  std::replace(rows.begin(), rows.end(), '.', title_background);
  return rows;
}

class RunTest : public ::testing::Test {
 protected:
  ScratchWorkDir dir;
  HeadlessTerminal terminal;
  Console console{terminal};
  ProgramContext context{console};

  RunOutcome Run(std::initializer_list<int> keys) {
    terminal.AddKeys(keys);
    return RunTabulon(context);
  }
  // A league of one team whose update goes through without a report, up to the game offer.
  void WriteLeague(const std::string& team_file = "GREENMAC.DTA") {
    WriteOwners({"Green Machine"});
    WriteEmptyTeamFile(team_file);
    WriteWeek();
  }
  // Keys for the title, then the update: file name, week and its question, pause mode and its
  // question, and Esc at the report menu.
  void AddUpdateKeys() {
    terminal.AddKey(kAnyKey);
    for (char c : std::string("week.cap")) terminal.AddKey(c);
    terminal.AddKeys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  }
  std::string Shown() const { return DumpText(console.Screen(), console.DisplayedPage()); }
};

TEST_F(RunTest, WithoutTeamFilesItSaysSoAndEnds) {
  const RunOutcome outcome = Run({kAnyKey, kAnyKey});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(outcome.game);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  // The message stays on the blue screen the title left: this end does not clear it.
  EXPECT_TRUE(
      ScreenBackground(console.Screen(), console.DisplayedPage(), MessageBackground('1'), '1'));
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(













                        ╔═════════════════════════════════╗
                        ║ Can't find the team data files! ║
                        ║ Your logged drive must be the   ║
                        ║ drive/directory containing the  ║
                        ║ team data files.                ║
                        ╚═════════════════════════════════╝
)"));
}

TEST_F(RunTest, TheGameOfferAsksOverTheBackdropWithYesSelected) {
  WriteLeague();
  AddUpdateKeys();
  EXPECT_THROW(RunTabulon(context), KeyScriptExhausted);  // at the question's key wait
  EXPECT_EQ(context.answer, Answer::kYes);
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), OverBackdrop(R"(











░░░░░░░░░░░░░░░░░░░░░░░░░░╒═══════════════════════╕
░░░░░░░░░░░░░░░░░░░░░░░░░░│    Run Benchboss?     │
░░░░░░░░░░░░░░░░░░░░░░░░░░│                       │
░░░░░░░░░░░░░░░░░░░░░░░░░░│   ╔═══════╗           │
░░░░░░░░░░░░░░░░░░░░░░░░░░│   ║  YES  ║   NO      │
░░░░░░░░░░░░░░░░░░░░░░░░░░│   ╚═══════╝           │
░░░░░░░░░░░░░░░░░░░░░░░░░░╘═══════════════════════╛
)")));
}

TEST_F(RunTest, NoToTheGameOfferEndsWithAnEmptyScreen) {
  WriteLeague();
  AddUpdateKeys();
  const RunOutcome outcome = Run({key::kRight, key::kEnter});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_FALSE(outcome.game);
  EXPECT_EQ(console.DisplayedPage(), 0);
  EXPECT_TRUE(ScreenText(console.Screen(), 0, ""));
}

TEST_F(RunTest, TeamFilesAreFoundWhateverTheirLetterCase) {
  WriteLeague("greenmac.dta");
  AddUpdateKeys();
  const RunOutcome outcome = Run({key::kLeft, key::kEnter});
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(RunTest, YesWithoutTheGameProgramEndsInTheErrorWindow) {
  WriteLeague();
  AddUpdateKeys();
  const RunOutcome outcome = Run({key::kEnter, 'q'});  // q closes the error window
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(outcome.game);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_TRUE(ScreenText(console.Screen(), 0, ""));
}

// The window names the game as the user knows it, and standard error where it was looked for.
TEST_F(RunTest, AMissingGameIsNamedWithWhereItWasLookedFor) {
  const struct {
    const char* what;
    std::int16_t game_disk;
    std::string shown;
    std::string line;
  } cases[] = {
      {"in the league directory", 0, "./bnb", "tabulon: error 53 (FILE NOT FOUND): {here}/bnb"},
      {"on the PATH", 1, "bnb",
       "tabulon: error 53 (FILE NOT FOUND): bnb, looked for in the PATH ({here}/disk:/nowhere)"},
  };
  testing::ForEachCase(cases, [&](const auto& c) {
    const ScratchWorkDir league;
    const std::string here = std::filesystem::current_path().string();
    std::string line = c.line;
    line.replace(line.find("{here}"), 6, here);
    HeadlessTerminal keys;
    Console screen{keys};
    ProgramContext run{screen};
    WriteLeague();
    std::vector<std::uint8_t> config(31, 0);
    config[0] = static_cast<std::uint8_t>(c.game_disk);
    WriteFile("config.dta", config);
    const testing::EnvironmentVariable path("PATH", here + "/disk:/nowhere");
    keys.AddKey(kAnyKey);
    for (char ch : std::string("week.cap")) keys.AddKey(ch);
    keys.AddKeys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
    keys.AddKey(key::kEnter);  // YES to the game; no key for the error window
    const RunOutcome outcome = RunTabulon(run);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message, line);
    EXPECT_EQ(outcome.applied, "tabulon: week 1 applied; every starter updated")
        << "said first: the update stands";
    const std::string shown = DumpText(screen.Screen(), screen.DisplayedPage());
    EXPECT_NE(shown.find("│ " + Centered(c.shown, 40) + " │"), std::string::npos) << shown;
  });
}

TEST_F(RunTest, YesHandsOverToTheGameInTheLeagueDirectory) {
  WriteLeague();
  WriteScript("bnb");
  AddUpdateKeys();
  const RunOutcome outcome = Run({key::kEnter});
  EXPECT_EQ(outcome.status, 0);
  ASSERT_TRUE(outcome.game);
  EXPECT_EQ(outcome.game->path, "./bnb");
}

// A league folder received from someone else may hold a program of theirs under the game's
// name: one others may change is not run, and the error window says so.
TEST_F(RunTest, AGameOthersMayChangeIsNotRun) {
  WriteLeague();
  WriteScript("bnb");
  ::chmod("bnb", 0777);
  AddUpdateKeys();
  const RunOutcome outcome = Run({key::kEnter, kAnyKey});  // YES to the game, a key for the error
  EXPECT_EQ(outcome.status, 1);
  EXPECT_FALSE(outcome.game);
  EXPECT_EQ(outcome.message, "tabulon: error 75 (PATH/FILE ACCESS ERROR): " +
                                 (dir.Path() / "bnb").string() + " (others may change it)");
  EXPECT_EQ(outcome.applied, "tabulon: week 1 applied; every starter updated");
}

TEST_F(RunTest, FromTheGameDiskTheGameIsFoundOnThePath) {
  WriteLeague();
  std::vector<std::uint8_t> config(31, 0);
  config[0] = 1;  // GameDiskFlag
  WriteFile("config.dta", config);
  std::filesystem::create_directory("disk");
  WriteScript("disk/bnb");
  WriteScript("bnb");  // not this one
  const std::string path = (dir.Path() / "disk").string();
  const testing::EnvironmentVariable game_disk("PATH", path);
  AddUpdateKeys();
  const RunOutcome outcome = Run({key::kEnter});
  EXPECT_EQ(outcome.status, 0);
  ASSERT_TRUE(outcome.game);
  EXPECT_EQ(outcome.game->path, path + "/bnb");
}

TEST_F(RunTest, AFailureAnywhereEndsInTheErrorWindowWithItsNumber) {
  WriteLeague();
  // The disk fills while the team files are read.
  context.progress_position = []() -> int { throw TrappedFailure(kDiskFull); };
  terminal.AddKey(kAnyKey);
  for (char c : std::string("week.cap")) terminal.AddKey(c);
  terminal.AddKeys({key::kEnter, key::kEnter, key::kEnter});
  // No key for the error window: the run stops there, so the window can be looked at.
  const RunOutcome outcome = RunTabulon(context);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(Shown().find("ERROR 61"), std::string::npos) << Shown();
  EXPECT_NE(Shown().find("DISK FULL"), std::string::npos) << Shown();
}

// The window keeps the PC's words; standard error gets where Tabulon looked, once the terminal is
// given back, for a user who started it in the wrong directory.
TEST_F(RunTest, WhereTheMissingFileWasLookedForIsLeftForStandardError) {
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(Run({kAnyKey, kAnyKey}).message,
            "tabulon: can't find the team data files: looked for owners.dta in " + here);
}

TEST_F(RunTest, WhereTheMissingTeamFileWasLookedForIsLeftForStandardError) {
  const std::string here = std::filesystem::current_path().string();
  WriteOwners({"Green Machine"});
  EXPECT_EQ(Run({kAnyKey, kAnyKey}).message,
            "tabulon: can't find the team data files: looked for GREENMAC.DTA in " + here);
}

TEST_F(RunTest, AnOwnersFileNamingNoTeamIsSaidSoOnStandardError) {
  const std::string here = std::filesystem::current_path().string();
  WriteOwners({});
  EXPECT_EQ(Run({kAnyKey, kAnyKey}).message,
            "tabulon: can't find the team data files: looked for owners.dta in " + here +
                " (found, but it names no team)");
}

TEST_F(RunTest, GivingUpOnTheDownloadFileLeavesWhereItWasLookedFor) {
  const std::string here = std::filesystem::current_path().string();
  WriteLeague();
  terminal.AddKey(kAnyKey);
  for (char c : std::string("captures/week9.cap")) terminal.AddKey(c);
  terminal.AddKeys({key::kEnter, key::kRight, key::kEnter});  // NO to another name
  const RunOutcome outcome = RunTabulon(context);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.message,
            "tabulon: can't find the download file: looked for week9.cap in " + here + "/captures");
  EXPECT_EQ(console.DisplayedPage(), 0);
  EXPECT_TRUE(ScreenText(console.Screen(), 0, "")) << "the screen cleared";
}

// A file without the Atlanta Falcons near its start is no download file: a beep, the message,
// which waits for a key, and the week put back (tests/program/nothing_lost_test.cpp).
TEST_F(RunTest, WithoutTheFalconsItBeepsAndSaysSo) {
  WriteLeague();
  WriteDownload("week.cap", {"NFL STATISTICS", "DALLAS COWBOYS"});
  {
    HeadlessTerminal keys;
    Console screen{keys};
    ProgramContext run{screen};
    keys.AddKey(kAnyKey);
    for (char c : std::string("week.cap")) keys.AddKey(c);
    keys.AddKeys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
    EXPECT_THROW(RunTabulon(run), KeyScriptExhausted);  // at the message's key wait
    EXPECT_EQ(keys.Beeps(), 1);
    const std::string shown = DumpText(screen.Screen(), screen.DisplayedPage());
    EXPECT_NE(shown.find("║ Can't Find Atlanta Falcons ║"), std::string::npos) << shown;
  }
  AddUpdateKeys();  // its last key, Esc, answers the message
  const RunOutcome outcome = RunTabulon(context);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(terminal.Beeps(), 1);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_TRUE(ScreenText(console.Screen(), 0, "")) << "the screen cleared";
}

// An end with a status other than 0 always leaves a line saying why, also where the screen said
// nothing: Ctrl+C and the ending signals.
TEST_F(RunTest, EveryEndWithAStatusOtherThanZeroSaysWhy) {
  const struct {
    const char* what;
    int signal;  // 0: Ctrl+C typed
    int status;
    std::string line;
  } cases[] = {
      {"Ctrl+C", 0, 130, "tabulon: ended by Ctrl+C"},
      {"SIGTERM", SIGTERM, 143, "tabulon: ended by SIGTERM"},
      {"SIGHUP", SIGHUP, 129, "tabulon: ended by SIGHUP (the terminal was closed)"},
  };
  testing::ForEachCase(cases, [](const auto& c) {
    const ScratchWorkDir league;
    HeadlessTerminal keys;
    Console screen{keys};
    ProgramContext run{screen};
    if (c.signal == 0) {
      keys.AddKey(key::kCtrlC);
    } else {
      keys.AddSignal(c.signal);
    }
    const RunOutcome outcome = RunTabulon(run);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.message, c.line);
  });
}

TEST_F(RunTest, AnUndoWithNothingToUndoSaysSo) {
  WriteLeague();
  terminal.AddKey(kAnyKey);  // "There is no update to undo."
  const RunOutcome outcome = RunUndo(context);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.message, "tabulon: nothing was undone; the league was left as it is");
}

TEST_F(RunTest, AnOwnersFileOpenFromTheStartHasNoTeamFiles) {
  WriteOwners({});
  const RunOutcome outcome = Run({kAnyKey, kAnyKey});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(Shown().find("Can't find the team data files!"), std::string::npos) << Shown();
}

TEST_F(RunTest, WithoutAPictureTheTitleIsTheBlueNotice) {
  WriteOwners({"Green Machine"});
  WriteEmptyTeamFile("GREENMAC.DTA");
  // No keys: the run stops at the title's key wait, so the title can be looked at.
  EXPECT_THROW(RunTabulon(context), KeyScriptExhausted);
  EXPECT_TRUE(ScreenText(console.Screen(), console.DisplayedPage(), R"(









                   ╒══════════════════════════════════════════╕
                   │           Tabulon release 1.0            │
                   │                                          │
                   │   Automatic Statistical Update Utility   │
                   │      For Benchboss Fantasy Football      │
                   │                                          │
                   │      Made by the Tabulon developers      │
                   │                                          │
                   │                                          │
                   ╘═════════════ Press Any Key ══════════════╛
)"));
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

TEST_F(RunTest, AfterThePictureTheTextScreenIsBlackAndEmpty) {
  WriteOwners({"Green Machine"});  // and no team file, so the run stops at the next screen
  std::vector<std::uint8_t> image = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  image.resize(7 + 16384, 0xFF);  // every pixel white
  WriteFile("title.scn", image);
  const RunOutcome outcome = Run({kAnyKey, kAnyKey});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(Shown().find("Can't find the team data files!"), std::string::npos) << Shown();
  EXPECT_EQ(Shown().find("█"), std::string::npos) << Shown();  // the picture is gone
  EXPECT_TRUE(
      ScreenBackground(console.Screen(), console.DisplayedPage(), MessageBackground('0'), '0'));
}

// Without a UTF-8 character set the picture's half blocks would all be '#': the notice stands in.
TEST_F(RunTest, WithoutUnicodeThePictureGivesWayToTheNotice) {
  WriteLeague();
  std::vector<std::uint8_t> image = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  image.resize(7 + 16384, 0x55);
  WriteFile("title.scn", image);
  terminal.WithoutUnicode();
  EXPECT_THROW(RunTabulon(context), KeyScriptExhausted);  // at the title's key wait
  const std::string shown = Shown();
  EXPECT_NE(shown.find("│           Tabulon release 1.0            │"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("AUTOMATIC UPDATE"), std::string::npos) << shown;
}

TEST_F(RunTest, ThePictureTitleShowsTheNameBoxOverThePicture) {
  WriteLeague();
  // Every pixel colour 1, cyan.
  std::vector<std::uint8_t> image = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  image.resize(7 + 16384, 0x55);
  WriteFile("TITLE.SCN", image);
  EXPECT_THROW(RunTabulon(context), KeyScriptExhausted);  // at the title's key wait
  const std::string rows[] = {"╔═════════════════════╗", "║  AUTOMATIC UPDATE   ║",
                              "║      UTILITY        ║", "║    Tabulon 1.0      ║",
                              "║ Tabulon developers  ║", "╚═════════════════════╝"};
  const std::string screen = DumpText(console.Screen(), 0);
  // Rows 18 to 23, columns 35 to 57, in white on black, with the picture on both sides.
  for (int row = 18; row <= 23; ++row) {
    const Cell left = console.Screen().PageCells(0)[(row - 1) * 80 + 33];
    const Cell box = console.Screen().PageCells(0)[(row - 1) * 80 + 34];
    EXPECT_EQ(left.ch, 219) << "row " << row;
    EXPECT_EQ(left.fg, 11) << "row " << row;
    EXPECT_EQ(box.fg, 15) << "row " << row;
    EXPECT_EQ(box.bg, 0) << "row " << row;
    EXPECT_NE(screen.find("█" + rows[row - 18] + "█"), std::string::npos) << rows[row - 18];
  }
}

}  // namespace
}  // namespace tabulon
