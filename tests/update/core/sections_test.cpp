// The section readers and the scan loop: download lines in, team-file fields out, through the
// core's index and scan as the update runs them, watched by the screens.
#include "update/core/sections.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen_expect.hpp"
#include "tests/update/screens/update_fixture.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/scan_loop.hpp"
#include "update/core/starter_index.hpp"
#include "update/core/update_core.hpp"
#include "update/screens/update_screens.hpp"

namespace tabulon::testing {
namespace {

// Team numbers as player records and index entries carry them. Atlanta's is kFalcons, and the case
// with a line naming two teams expects kBills, not kGiants, to be the team chosen.
constexpr int kFalcons = 15;
constexpr int kCowboys = 17;
constexpr int kBills = 1;
constexpr int kGiants = 23;

// Indexes the league in the scratch directory as the update does: through the state's team
// files, which the scan then writes, the progress marker drawn before each place.
void IndexLeague(UpdateHarness& h) {
  // Owners are loaded before the core is built, so IndexTeams finds every owner's team file.
  // Nothing here closes the files: they stay open in h.state.TeamFiles for the scan that follows.
  h.LoadOwners();
  UpdateScreens screens(h.ctx, h.state);
  UpdateCore core = h.Core(screens);
  IndexTeams(core, h.state);
}

// The first-team search and the scan loop over `download`, as the update runs them, with the
// players shown and the pauses made as the pause mode says; the team files closed after. False
// when the file has no first team.
bool ScanStream(UpdateHarness& h, DownloadStream& download) {
  // Declared first so it is destroyed last. The team files left open by IndexLeague are closed
  // after the scan returns, and also when it throws, as it does when the key script runs out.
  const ClosingTeamFiles closing{h.state.TeamFiles};
  UpdateScreens screens(h.ctx, h.state);
  UpdateCore core = h.Core(screens);
  // When no first team is found this returns false. The tests then check that the team files and
  // the Updated flags are as they were.
  return ScanDownload(core, h.state, download);
}

// The same over a download file made of `lines`.
bool ScanFile(UpdateHarness& h, const std::vector<std::string>& lines, Pauses pause_mode) {
  // The download is written under one fixed name in the scratch directory, so each call replaces
  // the previous file.
  WriteDownload("week.cap", lines);
  // The scan takes its pause mode from the state, so the mode must be set before ScanStream runs.
  // With kNone there are no key waits.
  h.state.PauseMode = pause_mode;
  DownloadStream download("week.cap");
  return ScanStream(h, download);
}

// Both of the above.
bool Scan(UpdateHarness& h, const std::vector<std::string>& lines,
          Pauses pause_mode = Pauses::kNone) {
  // Each call indexes the league again from the team files. A second Scan therefore reads the
  // totals the first one wrote, and starts with all Updated flags at 0.
  IndexLeague(h);
  return ScanFile(h, lines, pause_mode);
}

// A league of one team, ALPHA.DTA, holding `players` and then open places.
void OneTeamLeague(const std::vector<TestRecord>& players) {
  // ALPHA.DTA is the file the owner Alpha maps to; every check of this league reads that file
  // back.
  WriteOwners({"Alpha"});
  WriteConfig(3);
  WriteTeamFile("ALPHA.DTA", Roster(players));
}

std::vector<int> UpdatedFlags(const UpdateHarness& h) {
  std::vector<int> flags;
  // The flags come in index order, which follows roster order in the team files, so they line up
  // with SectionCase::updated.
  for (const StarterEntry& entry : h.state.Index) flags.push_back(entry.Updated);
  return flags;
}

// Screen rows, each text centred in 80 columns as the player display writes it.
std::string CentredRows(const std::vector<std::string>& texts) {
  std::string rows;
  for (const std::string& text : texts) {
    // Integer division puts the odd column on the right. The 42-character quarterback row gets (80
    // - 42) / 2 = 19 blanks; a 35-character row gets 22.
    const std::size_t left = (80 - text.size()) / 2;
    rows += std::string(left, ' ') + text + "\n";
  }
  return rows;
}

// Rows of 80 cells of one colour digit each, one row per digit of `digits`.
std::string ColorRows(std::string_view digits) {
  std::string rows;
  // ColorRows("1177") gives four rows, two of '1' then two of '7'. Rows below them are left to the
  // checker's default digit.
  for (const char digit : digits) rows += std::string(80, digit) + "\n";
  return rows;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Each download line is indented four blanks so the trace sets it apart from the case
  // description.
  for (const auto& line : lines) text += "    " + line + "\n";
  return text;
}

// A section runs from one of these headers to kTotals, the TEAM line. The cases show that a player
// named TEAMER is still read as a player.
const std::string kPassingHeader = "PASSING          ATT CMP  PCT  YDS  AVG TD  LG INT";
const std::string kReceivingHeader = "RECEIVING         NO  YDS  AVG  LG  TD";
const std::string kRushingHeader = "RUSHING          ATT  YDS  AVG  LG  TD";
const std::string kInterceptionsHeader = "INTERCEPTIONS     NO  YDS  AVG  LG  TD";
const std::string kSacksHeader = "SACKS             NO";
const std::string kTotals = "TEAM             999  999";

// The league's players as they stand before the week.
TestRecord Quarterback() {
  // Slot 1 is shown as QUARTERBACK. The stored season passing totals are attempts, completions,
  // yards, touchdowns and interceptions; the weekly 9s are there to be overwritten.
  return WithPassing(Player("Joe Q Passer", 1, kFalcons), {100, 60, 800, 5, 3}, {9, 9, 9, 9, 9});
}
// Slot 5 is a starting wide receiver. Slot 15 puts the same player on the bench, where he gets the
// season totals and weekly zeros.
TestRecord Receiver(int slot = 5) {
  return WithReceiving(Player("Al Catcher", slot, kFalcons), {10, 150, 1}, {7, 7, 7});
}
// Defaults to Dallas, so his line is read only inside a DALLAS COWBOYS block; kFalcons puts him in
// Atlanta's.
TestRecord Runner(int nfl_team = kCowboys) {
  return Player("Ray Runner", 2, nfl_team)
      .Set("SeasonRushAtt", 60)
      .Set("SeasonRushYards", 250)
      .Set("SeasonRushTD", 2);
}
// Slot 13 is shown as DEFENSIVE BACK. His stored totals are 2 interceptions and 1 touchdown.
TestRecord Picks() {
  return Player("Ike Picks", 13, kFalcons).Set("SeasonDefInt", 2).Set("SeasonDefTD", 1);
}
// Slot 9 is shown as DEFENSIVE LINE, with one stored sack.
TestRecord Sacker() { return Player("Sam Sacker", 9, kFalcons).Set("SeasonSacks", 1); }

// Their lines in the week's download, and what each line leaves in their records.
const std::string kPasserLine = PlayerLine("PASSER,JOE", "120  72 60.0 1010  8.4  7  45   3");
// Receiving reads words 1, 2 and 5: 14 catches, 212 yards and 2 touchdowns.
const std::string kCatcherLine = PlayerLine("CATCHER,AL", "14  212  15.1  40   2");
// Rushing reads words 1, 2 and 5: 80 attempts, 350 yards and 4 touchdowns.
const std::string kRunnerLine = PlayerLine("RUNNER,RAY", "80  350  4.4  31  4");

constexpr PassingFigures kPasserSeason = {120, 72, 1010, 7, 3};
constexpr ThreeFigures kCatcherSeason = {14, 212, 2};
constexpr ThreeFigures kRunnerSeason = {80, 350, 4};
constexpr PassingFigures kNoPassing = {0, 0, 0, 0, 0};
constexpr ThreeFigures kNoFigures = {0, 0, 0};

// Weekly figures are the line's totals less the stored ones: 120 - 100 = 20, 72 - 60 = 12, 1010 -
// 800 = 210, 7 - 5 = 2 and 3 - 3 = 0.
TestRecord QuarterbackAfterPasserLine() {
  return WithPassing(Quarterback(), kPasserSeason, {20, 12, 210, 2, 0});
}
// 14 - 10 = 4 catches, 212 - 150 = 62 yards and 2 - 1 = 1 touchdown for the week.
TestRecord ReceiverAfterCatcherLine() {
  return WithReceiving(Receiver(), kCatcherSeason, {4, 62, 1});
}
// 80 - 60 = 20 attempts, 350 - 250 = 100 yards and 4 - 2 = 2 touchdowns for the week.
TestRecord RunnerAfterRunnerLine(int nfl_team = kCowboys) {
  return WithRushing(Runner(nfl_team), kRunnerSeason, {20, 100, 2});
}

// One run of a one-team league. The case's lines follow NFL STATISTICS and ATLANTA FALCONS, and
// both the rewritten ALPHA.DTA and the index flags are compared.
struct SectionCase {
  const char* what;
  std::vector<TestRecord> players;   // ALPHA.DTA before the update
  std::vector<std::string> lines;    // the download file after the ATLANTA FALCONS line
  std::vector<TestRecord> expected;  // ALPHA.DTA after it
  std::vector<int> updated;          // the index's Updated flags after it
};

// Weekly figures can go negative. In the 16-character case, 9 catches give 9 - 10 = -1, yards 0 -
// 150 = -150 and touchdowns 0 - 1 = -1. The two-word interceptions line gives 3 - 2 = 1 pick and 0
// - 1 = -1 touchdowns. A line of 1.5 sacks against 1 stored gives 0.5.
std::vector<SectionCase> SectionCases() {
  // A record changes only when the whole line converts. A figure beyond 16 bits, a weekly
  // difference out of range, a single overflow or a stored NaN leaves both record and flag as they
  // were. A bench player, whose weekly figures are zero, is still updated over a stored -30000.
  return {
      {"passing: weekly figures against the stored totals, yards kept as a single",
       {Quarterback()},
       {kPassingHeader, kPasserLine, kTotals},
       {QuarterbackAfterPasserLine()},
       {1}},
      // 120.5 gives 120 and 20.5 gives 20; 73.5 gives 74 and 13.5 gives 14; weekly yards 210.5
      // give 210; 6.5 and 1.5 give 6 and 2; 2.5 and -0.5 give 2 and 0.
      {"passing: halves go to the even neighbour, season yards are not rounded",
       {Quarterback()},
       {kPassingHeader, PlayerLine("PASSER,J", "120.5 73.5 60.0 1010.5 8.4 6.5 45 2.5"), kTotals},
       {WithPassing(Quarterback(), {120, 74, 1010.5, 6, 2}, {20, 14, 210, 2, 0})},
       {1}},
      {"receiving: touchdowns from word 5",
       {Receiver()},
       {kReceivingHeader, kCatcherLine, kTotals},
       {ReceiverAfterCatcherLine()},
       {1}},
      {"rushing in another team's block",
       {Runner()},
       {"DALLAS COWBOYS", kRushingHeader, kRunnerLine, kTotals},
       {RunnerAfterRunnerLine()},
       {1}},
      {"interceptions with fewer than five words: touchdowns 0, weekly negative",
       {Picks()},
       {kInterceptionsHeader, PlayerLine("PICKS,IKE", "3  40"), kTotals},
       {WithInterceptions(Picks(), {3, 0}, {1, -1})},
       {1}},
      {"sacks: half sacks kept as singles",
       {Sacker()},
       {kSacksHeader, PlayerLine("SACKER,SAM", "1.5"), kTotals},
       {WithSacks(Sacker(), 1.5, 0.5)},
       {1}},
      {"a bench player gets weekly 0 and the season totals",
       {Receiver(15)},
       {kReceivingHeader, kCatcherLine, kTotals},
       {WithReceiving(Receiver(15), kCatcherSeason, kNoFigures)},
       {1}},
      {"LAST,F matches every player of the team it begins, and only of that team",
       {Player("Tim Twin", 5, kFalcons), Player("Tom Twin", 6, kFalcons),
        Player("Ted Twin", 7, kCowboys), Player("Tom Twine", 8, kFalcons)},
       {kReceivingHeader, PlayerLine("TWIN,T", "3  30  10.0  12   0"), kTotals},
       {WithReceiving(Player("Tim Twin", 5, kFalcons), {3, 30, 0}, {3, 30, 0}),
        WithReceiving(Player("Tom Twin", 6, kFalcons), {3, 30, 0}, {3, 30, 0}),
        Player("Ted Twin", 7, kCowboys), Player("Tom Twine", 8, kFalcons)},
       {1, 1, 0, 0}},
      {"a line of 15 characters is passed over; one of 16 has one stat word",
       {Receiver()},
       {kReceivingHeader, "CATCHER,AL   19", "CATCHER,AL     9", kTotals},
       {WithReceiving(Receiver(), {9, 0, 0}, {-1, -150, -1})},
       {1}},
      {"a player whose name holds TEAM is a player, not the totals line",
       {Player("Tom Teamer", 5, kFalcons)},
       {kReceivingHeader, PlayerLine("TEAMER,TOM", "2  20  10.0  12   0"), kTotals},
       {WithReceiving(Player("Tom Teamer", 5, kFalcons), {2, 20, 0}, {2, 20, 0})},
       {1}},
      {"the same player twice: the second line counts against the first one's totals",
       {Receiver()},
       {kReceivingHeader, kCatcherLine, kCatcherLine, kTotals},
       {WithReceiving(Receiver(), kCatcherSeason, kNoFigures)},
       {1}},
      {"lines with letters in the name columns still match by prefix; the line case is ignored",
       {Receiver()},
       {kReceivingHeader, "  catcher,al       14  212  15.1  40   2  ", kTotals},
       {ReceiverAfterCatcherLine()},
       {1}},
      // A name longer than its columns spills into the statistics; such a line must not write
      // shifted figures.
      {"a name of 16 characters or more is not used",
       {Player("Max Vanderschooten", 5, kFalcons).Set("SeasonRec", 10)},
       {kReceivingHeader, "VANDERSCHOOTEN,MAXIMILIAN  14  212  15.1  40   2", kTotals},
       {Player("Max Vanderschooten", 5, kFalcons).Set("SeasonRec", 10)},
       {0}},
      // Figures that do not fit their fields leave the record as it was.
      {"a 16-bit figure out of range leaves the record unchanged",
       {Runner(kFalcons)},
       {kRushingHeader, PlayerLine("RUNNER,RAY", "80  40000  4.4  31  4"), kTotals},
       {Runner(kFalcons)},
       {0}},
      {"a weekly figure out of range leaves the record unchanged",
       {Runner(kFalcons).Set("SeasonRushYards", -30000)},
       {kRushingHeader, PlayerLine("RUNNER,RAY", "80  3000  4.4  31  4"), kTotals},
       {Runner(kFalcons).Set("SeasonRushYards", -30000)},
       {0}},
      {"a figure too large for a single leaves the record unchanged",
       {Quarterback()},
       {kPassingHeader,
        PlayerLine("PASSER,JOE", "120  72 60.0 " + std::string(45, '9') + "  8.4  7  45   3"),
        kTotals},
       {Quarterback()},
       {0}},
      {"a stored total that is no number leaves the record unchanged",
       {Player("Sam Sacker", 9, kFalcons).Set("SeasonSacks", std::nan(""))},
       {kSacksHeader, PlayerLine("SACKER,SAM", "2"), kTotals},
       {Player("Sam Sacker", 9, kFalcons).Set("SeasonSacks", std::nan(""))},
       {0}},
      {"a bench player's weekly figures cannot overflow",
       {Runner(kFalcons).Set("Slot", 15).Set("SeasonRushYards", -30000)},
       {kRushingHeader, PlayerLine("RUNNER,RAY", "80  3000  4.4  31  4"), kTotals},
       {WithRushing(Runner(kFalcons).Set("Slot", 15), {80, 3000, 4}, kNoFigures)},
       {1}},
      // A section that lost its totals line must not swallow the next team's block.
      {"a missing totals line: the next team's name ends the section",
       {Quarterback(), Runner()},
       {kPassingHeader, kPasserLine, "DALLAS COWBOYS", kRushingHeader, kRunnerLine, kTotals},
       {QuarterbackAfterPasserLine(), RunnerAfterRunnerLine()},
       {1, 1}},
      {"a missing totals line: the next header starts its own section",
       {Quarterback(), Receiver()},
       {kPassingHeader, kPasserLine, kReceivingHeader, kCatcherLine, kTotals},
       {QuarterbackAfterPasserLine(), ReceiverAfterCatcherLine()},
       {1, 1}},
      {"a page heading with the current team's name and a repeated header keep the section",
       {Receiver(), Player("Tim Twin", 6, kFalcons)},
       {kReceivingHeader, kCatcherLine, "ATLANTA FALCONS STATISTICS, CONTINUED", kReceivingHeader,
        PlayerLine("TWIN,TIM", "3  30  10.0  12   0"), kTotals},
       {ReceiverAfterCatcherLine(),
        WithReceiving(Player("Tim Twin", 6, kFalcons), {3, 30, 0}, {3, 30, 0})},
       {1, 1}},
      {"the end of the file ends a section quietly",
       {Receiver()},
       {kReceivingHeader, kCatcherLine},
       {ReceiverAfterCatcherLine()},
       {1}},
      {"SACKS and RUSHING with a comma are no headers; INTERCEPTIONS with a comma is",
       {Sacker(), Runner(kFalcons), Player("Ike Picks", 13, kFalcons)},
       {"DEFENSE: SACKS  , TACKLES", PlayerLine("SACKER,SAM", "2"), kTotals,
        "OFFENSE: RUSHING  , RETURNS", kRunnerLine, kTotals, "INTERCEPTIONS  , RETURNS",
        PlayerLine("PICKS,IKE", "1  40  40.0  40  1"), kTotals},
       {Sacker(), Runner(kFalcons),
        WithInterceptions(Player("Ike Picks", 13, kFalcons), {1, 1}, {1, 1})},
       {0, 0, 1}},
      {"a line passing two header tests runs both readers, one after the other",
       {Quarterback(), Receiver()},
       {"PASSING  RECEIVING  YARDS", kPasserLine, kTotals, kCatcherLine, kTotals},
       {QuarterbackAfterPasserLine(), ReceiverAfterCatcherLine()},
       {1, 1}},
      {"a team name inside other text switches the team",
       {Runner()},
       {"NOTES ON THE DALLAS COWBOYS", kRushingHeader, kRunnerLine, kTotals},
       {RunnerAfterRunnerLine()},
       {1}},
      {"a line naming two teams selects the one first in the team table",
       {Runner(kGiants), Runner(kBills)},
       {"NEW YORK GIANTS AT BUFFALO BILLS", kRushingHeader, kRunnerLine, kTotals},
       {Runner(kGiants), RunnerAfterRunnerLine(kBills)},
       {0, 1}},
  };
}

// A fresh harness and league for each case, so no case sees the files or index another left.
TEST(SectionReaders, WriteTheFieldsOfEachPlayerLine) {
  for (const SectionCase& c : SectionCases()) {
    SCOPED_TRACE(std::string(c.what) + "\n  download after ATLANTA FALCONS:\n" + Joined(c.lines));
    UpdateHarness h;
    OneTeamLeague(c.players);
    // NFL STATISTICS comes before ATLANTA FALCONS, so the first-team search passes over one line
    // that is not a team.
    std::vector<std::string> lines = {"NFL STATISTICS", "ATLANTA FALCONS"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Scan(h, lines);
    // The whole roster is compared, so the open places after the players must also come out
    // unchanged.
    EXPECT_TRUE(TeamFileHolds("ALPHA.DTA", Roster(c.expected)));
    EXPECT_EQ(UpdatedFlags(h), c.updated);
  }
}

// The second pass reads 120 attempts against a stored 120, so every weekly passing figure becomes
// 0. The season totals stay as the first pass left them.
TEST(SectionReaders, ReadingTheSameWeekTwiceGivesWeeklyZero) {
  UpdateHarness h;
  OneTeamLeague({Quarterback()});
  const std::vector<std::string> lines = {"ATLANTA FALCONS", kPassingHeader, kPasserLine, kTotals};
  Scan(h, lines);
  Scan(h, lines);
  EXPECT_TRUE(
      TeamFileHolds("ALPHA.DTA", Roster({WithPassing(Quarterback(), kPasserSeason, kNoPassing)})));
}

// Both files hold Al Catcher on Atlanta, so one download line updates two index entries. The
// starter in Alpha gets 4, 62 and 1 for the week; the bench copy in Beta gets zeros.
TEST(SectionReaders, TwoLeagueTeamsWithTheSamePlayerAreBothUpdated) {
  UpdateHarness h;
  WriteOwners({"Alpha", "Beta"});
  WriteConfig(3);
  WriteTeamFile("ALPHA.DTA", Roster({Receiver()}));
  WriteTeamFile("BETA.DTA", Roster({Receiver(15)}));
  Scan(h, {"ATLANTA FALCONS", kReceivingHeader, kCatcherLine, kTotals});
  EXPECT_TRUE(TeamFileHolds("ALPHA.DTA", Roster({ReceiverAfterCatcherLine()})));
  EXPECT_TRUE(
      TeamFileHolds("BETA.DTA", Roster({WithReceiving(Receiver(15), kCatcherSeason, kNoFigures)})));
}

// The bench receiver is not shown, so the two starters make two displays of two rows each, and the
// row colours flip from one player to the next.
TEST(SectionReaders, ShowEachStarterInAlternatingColors) {
  UpdateHarness h;
  OneTeamLeague({Quarterback(), Receiver(15), Sacker()});
  Scan(h, {"ATLANTA FALCONS", kPassingHeader, kPasserLine, kTotals, kReceivingHeader, kCatcherLine,
           kTotals, kSacksHeader, PlayerLine("SACKER,SAM", "1.5"), kTotals});
  const TextScreen& screen = h.console.Screen();
  EXPECT_TRUE(
      ScreenText(screen, screen.WorkPage(),
                 CentredRows({"Joe Q Passer  QUARTERBACK  ATLANTA FALCONS",
                              "PASSING: ATT: 20 COMP: 12 YARDS: 210 TD: 2 INT: 0",
                              "Sam Sacker  DEFENSIVE LINE  ATLANTA FALCONS", "QB SACKS: .5"})));
  // Below them the screen keeps the colours it was cleared in, white on blue as the progress
  // marker left them.
  EXPECT_TRUE(ScreenForeground(screen, screen.WorkPage(), ColorRows("1177"), 'F'));
  // The first player is '1' on '7', the second is the reverse, and the rows below stay 'F' on '1'.
  EXPECT_TRUE(ScreenBackground(screen, screen.WorkPage(), ColorRows("7711"), '1'));
  // DisplayCount counts players shown, not lines read: the receiver's line is read but not
  // displayed.
  EXPECT_EQ(h.state.DisplayCount, 2);
}

// The stored totals differ from the lines so that every weekly figure shows. Catches 15 - 10 = 5
// and yards 210 - 150 = 60; rushing 70 - 60 = 10 and 250 - 250 = 0. Interceptions are 1 - 0 = 1,
// with touchdowns 0 - 1 = -1 from a two-word line. Sacks are 2 - 3 = -1.
TEST(SectionReaders, TheFigureLinesOfEachSection) {
  UpdateHarness h;
  OneTeamLeague({Receiver(), Runner(kFalcons),
                 Player("Ike Picks", 13, kFalcons).Set("SeasonDefTD", 1),
                 Player("Sam Sacker", 9, kFalcons).Set("SeasonSacks", 3)});
  Scan(h, {"ATLANTA FALCONS", kReceivingHeader, PlayerLine("CATCHER,AL", "15  210  14.0  40   2"),
           kTotals, kRushingHeader, PlayerLine("RUNNER,RAY", "70  250  3.6  20  2"), kTotals,
           kInterceptionsHeader, PlayerLine("PICKS,IKE", "1  12"), kTotals, kSacksHeader,
           PlayerLine("SACKER,SAM", "2"), kTotals});
  const TextScreen& screen = h.console.Screen();
  // Each figure takes a sign place. A positive figure has a blank before it and a negative one its
  // minus sign, as in "TDs:-1" and "QB SACKS: .5".
  EXPECT_TRUE(ScreenText(
      screen, screen.WorkPage(),
      CentredRows({"Al Catcher  WIDE RECEIVER  ATLANTA FALCONS",
                   "RECEIVING: NO: 5 YARDS: 60 TDs:  1",
                   "Ray Runner  RUNNING BACK  ATLANTA FALCONS", "RUSHING: ATT: 10 YARDS: 0 TDs: 0",
                   "Ike Picks  DEFENSIVE BACK  ATLANTA FALCONS", "INTERCEPTIONS: 1 TDs:-1",
                   "Sam Sacker  DEFENSIVE LINE  ATLANTA FALCONS", "QB SACKS:-1"})));
}

// Two keys are scripted and both must be used: one wait after the quarterback and one after the
// runner, none for the bench receiver.
TEST(ScanLoop, PauseModeTwoWaitsAfterEachPlayerShown) {
  UpdateHarness h;
  OneTeamLeague({Quarterback(), Receiver(15), Runner(kFalcons)});
  h.Keys({{' ', ' '}});
  Scan(h,
       {"ATLANTA FALCONS", kPassingHeader, kPasserLine, kTotals, kReceivingHeader, kCatcherLine,
        kTotals, kRushingHeader, kRunnerLine, kTotals},
       Pauses::kEachPlayer);
  EXPECT_EQ(h.terminal.KeyWaits(), 2) << "two starters shown; the bench player is not";
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
}

// There is no wait at ATLANTA FALCONS, where the scan begins. DETROIT LIONS pauses though no
// player of the league is on it, and END is not a team line.
TEST(ScanLoop, PauseModeThreeWaitsAtEveryTeamLineAndAtTheEnd) {
  UpdateHarness h;
  OneTeamLeague({Runner()});
  h.Keys({{' ', ' ', ' '}});
  Scan(h,
       {"ATLANTA FALCONS", "DALLAS COWBOYS", kRushingHeader, kRunnerLine, kTotals, "DETROIT LIONS",
        "END"},
       Pauses::kEachTeam);
  EXPECT_EQ(h.terminal.KeyWaits(), 3) << "Dallas, Detroit and the end of the file";
  EXPECT_EQ(h.terminal.KeysLeft(), 0u);
  // Each pause clears the screen after its key, so the last player's lines are gone.
  const TextScreen& screen = h.console.Screen();
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), ""));
}

// The player display has no colours of its own: its screen is cleared in the colours in effect,
// white on green after the pause question, light grey on black after a team pause's shadowed
// window.
TEST(ScanLoop, ClearsThePlayerDisplayInTheColoursInEffect) {
  // The same four lines in both blocks. The receiver is a starter, so one player is shown, taking
  // two rows.
  const std::vector<std::string> lines = {"ATLANTA FALCONS", kReceivingHeader, kCatcherLine,
                                          kTotals};
  {
    SCOPED_TRACE("after the pause question");
    UpdateHarness h;
    OneTeamLeague({Receiver()});
    IndexLeague(h);
    // Sets the colours the pause question would leave, so the test can see that the display's
    // clear keeps them.
    h.console.SetColor(15, 2);
    ScanFile(h, lines, Pauses::kNone);
    const TextScreen& screen = h.console.Screen();
    // Two rows in the player's own colours, '1' on '7'. The rest of the page keeps the 'F' on '2'
    // it was cleared in.
    EXPECT_TRUE(ScreenForeground(screen, screen.DisplayedPage(), ColorRows("11"), 'F'));
    EXPECT_TRUE(ScreenBackground(screen, screen.DisplayedPage(), ColorRows("77"), '2'));
  }
  {
    SCOPED_TRACE("after the team pause at the end of the file");
    UpdateHarness h;
    OneTeamLeague({Receiver()});
    IndexLeague(h);
    h.console.SetColor(15, 2);
    // One key for the pause at the end of the file; after it the page is blank in '7' on '0'.
    h.Keys({{' '}});
    ScanFile(h, lines, Pauses::kEachTeam);
    const TextScreen& screen = h.console.Screen();
    EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), ""));
    EXPECT_TRUE(ScreenForeground(screen, screen.DisplayedPage(), "", '7'));
    EXPECT_TRUE(ScreenBackground(screen, screen.DisplayedPage(), "", '0'));
  }
}

// A team pause shows its message over the players shown so far.
TEST(ScanLoop, ATeamPauseShowsItsMessageOverThePlayers) {
  // No keys are scripted, so the first team pause, at DALLAS COWBOYS, throws. The screen is read
  // as it stood at that wait, with Al Catcher's weekly 4, 62 and 1 above the box.
  UpdateHarness h;
  OneTeamLeague({Receiver()});
  EXPECT_THROW(
      Scan(h, {"ATLANTA FALCONS", kReceivingHeader, kCatcherLine, kTotals, "DALLAS COWBOYS"},
           Pauses::kEachTeam),
      KeyScriptExhausted);
  const TextScreen& screen = h.console.Screen();
  EXPECT_TRUE(ScreenText(screen, screen.DisplayedPage(), R"(
                   Al Catcher  WIDE RECEIVER  ATLANTA FALCONS
                       RECEIVING: NO: 4 YARDS: 62 TDs:  1

















    ╔═══════════════╗
    ║ PRESS ANY KEY ║
    ╚═══════════════╝
)"));
}

TEST(ScanLoop, TheFirstTeamMustBeAmongTheFirst400Lines) {
  for (const int preamble : {399, 400}) {
    SCOPED_TRACE("ATLANTA FALCONS on line " + std::to_string(preamble + 1));
    UpdateHarness h;
    OneTeamLeague({Receiver()});
    std::vector<std::string> lines(static_cast<std::size_t>(preamble), "SPORTS CENTER MENU");
    lines[0] = "DALLAS COWBOYS";  // other teams before Atlanta are not used
    lines[1] = kReceivingHeader;
    // If the Dallas block were read, this line's 99 catches would reach the record. The expected
    // figures come from the Atlanta line alone.
    lines[2] = PlayerLine("CATCHER,AL", "99  999  15.1  40   9");
    // Lower case and surrounding blanks still match the team.
    lines.push_back("  Atlanta Falcons  ");
    lines.push_back(kReceivingHeader);
    lines.push_back(kCatcherLine);
    lines.push_back(kTotals);
    if (preamble == 399) {
      EXPECT_TRUE(Scan(h, lines));
      EXPECT_EQ(UpdatedFlags(h), std::vector<int>{1});
      EXPECT_TRUE(TeamFileHolds("ALPHA.DTA", Roster({ReceiverAfterCatcherLine()})));
    } else {
      // The update is put back and its run ends; the program then says so with a beep and
      // "Can't Find Atlanta Falcons" (tests/program/run_test.cpp).
      EXPECT_FALSE(Scan(h, lines)) << "the update went on";
      // No entry is marked updated, no key is waited for, and the team file holds its original
      // roster.
      EXPECT_EQ(UpdatedFlags(h), std::vector<int>{0});
      EXPECT_EQ(h.terminal.KeyWaits(), 0);
      EXPECT_TRUE(TeamFileHolds("ALPHA.DTA", Roster({Receiver()})));
    }
  }
}

// No lines at all is the same as no first team: false, and the file is unchanged.
TEST(ScanLoop, AnEmptyDownloadFileHasNoFirstTeam) {
  UpdateHarness h;
  OneTeamLeague({Receiver()});
  EXPECT_FALSE(Scan(h, {}));
  EXPECT_TRUE(TeamFileHolds("ALPHA.DTA", Roster({Receiver()})));
}

TEST(ScanLoop, StopsAfter32000LinesOfItsOwn) {
  // A section's lines are the reader's and do not count; a section then lies on scan line 32,000
  // or on 32,001.
  for (const int filler : {31998, 31999}) {
    SCOPED_TRACE(std::to_string(filler) + " filler lines");
    UpdateHarness h;
    OneTeamLeague({Receiver(), Runner(kFalcons)});
    std::vector<std::string> lines = {"ATLANTA FALCONS", kRushingHeader, kRunnerLine, kTotals};
    lines.insert(lines.end(), static_cast<std::size_t>(filler), "PAGE 2 OF 9");
    lines.push_back(kReceivingHeader);
    lines.push_back(kCatcherLine);
    lines.push_back(kTotals);
    Scan(h, lines);
    EXPECT_EQ(UpdatedFlags(h), (std::vector<int>{filler == 31998 ? 1 : 0, 1}));
  }
}

TEST(ScanLoop, DownloadLinesEndInCrLfLfOrCrAndCtrlZEndsTheFile) {
  UpdateHarness h;
  OneTeamLeague({Receiver(), Runner(kFalcons)});
  // The lines end in LF, CR, CRLF, LF, CR and CRLF in turn. The Ctrl-Z after the rushing header
  // ends the file, so the runner's line is never read and his flag stays 0.
  WriteFile("week.cap", "NFL\nATLANTA FALCONS\r" + kReceivingHeader + "\r\n" + kCatcherLine + "\n" +
                            kTotals + "\r" + kRushingHeader + "\r\n\x1A" + kRunnerLine + "\r\n");
  IndexLeague(h);
  DownloadStream download("week.cap");
  // ScanFile would write the lines itself. Here the raw bytes were written above, so the stream is
  // opened on them directly.
  EXPECT_TRUE(ScanStream(h, download));
  EXPECT_EQ(UpdatedFlags(h), (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace tabulon::testing
