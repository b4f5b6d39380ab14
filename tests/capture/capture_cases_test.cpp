// What a capture writes, reports and ends with in the situations that used to put someone
// else's or stale figures into a league, or that blocked the commissioner: one small fixture
// league and statistics file a case, run whole in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture_run.hpp"
#include "capture/reading/capture_error.hpp"
#include "capture/reading/figures.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::testing {
namespace {

using capture::CaptureOptions;
using capture::Stat;

// NFL team numbers given to Player. The cases pair each with the team the statistics rows carry:
// kBills with BUF, kJets with NYJ, kFalcons with ATL, kCowboys with DAL, kVikings with MIN,
// kCardinals with ARI. A row whose team differs from the roster's is a player of another NFL team.
constexpr int kBills = 1;
constexpr int kJets = 11;
constexpr int kFalcons = 15;
constexpr int kCowboys = 17;
constexpr int kVikings = 21;
// The report prints this team as PHOENIX CARDINALS and the rows give it as ARI. The register test
// case shows the name "Phoenix Cardinals" is accepted in mixed case, while "ATLANTA" alone is
// refused as not a team of the table.
constexpr int kCardinals = 25;  // the Phoenix Cardinals, ARI

// Roster slot numbers given to Player, each paired in the rows with a position that the slot can
// hold: QB, RB, WR, a defensive line position, LB, and CB for the defensive back.
constexpr int kQuarterback = 1;
constexpr int kRunningBack = 2;
constexpr int kWideReceiver = 5;
constexpr int kDefensiveLine = 9;
constexpr int kLinebacker = 11;
// The Greythorn case shows that a wide receiver (Drew Pearson) is never suggested for this slot.
constexpr int kDefensiveBack = 13;
// A player in this slot is no starter. The cases still check him: he can still be written, left to
// confirm, or lose his register link.
constexpr int kBench = 15;

// --- statistics files ---------------------------------------------------------------------------

constexpr char kHeader[] =
    "player_id,player_name,player_display_name,position,team,season,week,season_type,"
    "attempts,completions,passing_yards,passing_tds,passing_interceptions,carries,"
    "rushing_yards,rushing_tds,receptions,receiving_yards,receiving_tds,def_interceptions,"
    "def_tds,def_sacks\n";

// The column of each statistic after season_type, in kHeader's order.
constexpr Stat kColumnOrder[] = {capture::kPassAtt,   capture::kPassComp, capture::kPassYards,
                                 capture::kPassTD,    capture::kPassInt,  capture::kRushAtt,
                                 capture::kRushYards, capture::kRushTD,   capture::kRec,
                                 capture::kRecYards,  capture::kRecTD,    capture::kDefInt,
                                 capture::kDefTD,     capture::kSacks};

// A row of the statistics given; every other one is 0.
std::string Row(const std::string& id, const std::string& name, const std::string& position,
                const std::string& team, int week,
                const std::vector<std::pair<Stat, double>>& figures,
                const std::string& type = "REG") {
  // The columns up to season_type come first: the id, an empty player_name, the name under
  // player_display_name, then position, team, the fixed season 2026, the week and the type. For
  // example, Row("F-1","Sam Lee","WR","ATL",9,kRec,4) gives "F-1,,Sam
  // Lee,WR,ATL,2026,9,REG,0,0,0,0,0,0,0,0,4,0,0,0,0,0".
  std::ostringstream row;
  row << id << ",," << name << "," << position << "," << team << ",2026," << week << "," << type;
  // One figure for each entry of kColumnOrder, so each row has the same 14 statistic columns as
  // kHeader.
  for (const Stat column : kColumnOrder) {
    double value = 0;
    // Scans every pair and keeps the last one whose stat is this column, so a statistic given
    // twice takes its later figure. A statistic not given stays 0.
    for (const auto& [stat, figure] : figures) value = stat == column ? figure : value;
    // The default stream format prints whole figures without a decimal point ("12") and fractions
    // as they are ("1.5"). The expected "KEY first-figure" strings depend on this.
    row << "," << value;
  }
  // Each row ends in "\n", so rows and headers can be joined with + into one file's text.
  return row.str() + "\n";
}

// A row of one statistic.
std::string Row(const std::string& id, const std::string& name, const std::string& position,
                const std::string& team, int week, Stat stat, double value,
                const std::string& type = "REG") {
  // A one-pair list, so the single-statistic form writes the same columns as the general form.
  return Row(id, name, position, team, week, {{stat, value}}, type);
}

// Players of other teams, so that a week has rows for `teams` teams.
std::string OtherTeams(int week, const std::vector<std::string>& teams) {
  // Each team gets one filler row with id "X-" plus the team and one reception. This gives the
  // week rows for that team without touching any rostered player. The Thursday case uses it for 4
  // teams in week 8 against 2 in week 9.
  std::string rows;
  for (const std::string& team : teams) {
    // The filler names ("Filler ATL") match no roster name, so they can't be matched to a rostered
    // player. They only raise the week's team count.
    rows += Row("X-" + team, "Filler " + team, "WR", team, week, capture::kRec, 1);
  }
  return rows;
}

// --- a case -------------------------------------------------------------------------------------

struct Case {
  // A one-line description of the situation the case sets up.
  const char* what;
  std::vector<TestRecord> roster;  // the league's one team, Green Machine
  std::vector<std::string> files;  // the statistics files, in order
  // Goes into filter.week whether or not next_week is set. The cases that use next_week leave it
  // at its default of 1.
  int week = 1;
  bool next_week = false;  // --week next in place of `week`
  // The --confirm values, each "KEY=ID" or "KEY/NFL TEAM=ID". The key may be in any case
  // ("Brown,Kyle=A-1" is accepted).
  std::vector<std::string> confirmations = {};
  // The register's text, written to tabulon-players.csv before the run. When nullopt, no register
  // file is written.
  std::optional<std::string> register_before = std::nullopt;
  // The week the league holds, passed to WriteConfig. At 0, --week next gives week 1; at 22, it is
  // refused as the last week of play.
  float stored_week = 0;
  // The exit status RunCapture must return. It also decides whether OUT.CAP must exist afterwards
  // (see RunCase).
  int status = 0;
  // Lines the download must hold, as "KEY first-figure" (the first figure of the key's first
  // line), and keys it must not hold.
  std::vector<std::string> lines = {};
  // Keys that must have no line at all in the download. An empty LineOf result is what passes.
  std::vector<std::string> not_written = {};
  std::vector<std::string> report = {};  // parts of the report, or of the message
  // When set, the register's whole text after the run must equal this. When nullopt, the register
  // is not checked.
  std::optional<std::string> register_after = std::nullopt;
  // Copied into filter.season. When nullopt, RunCapture gets no season. The season-2025 case is
  // the one case that names one.
  std::optional<int> season = std::nullopt;
  // Copied into filter.postseason. Without it, a week whose rows are all of type POST is refused
  // as post-season.
  bool postseason = false;
  // Compared with the text before the first "\r\n", so the stamp has to sit on a line ended by CR
  // LF.
  std::optional<std::string> stamp = std::nullopt;  // the download's first line
};

// The first line under `key`, as "KEY first-figure"; empty when there is none.
std::string LineOf(const std::string& download, const std::string& key) {
  // The download is read line by line with getline. A "\r" left at a line's end does not change
  // the first figure read after the name field.
  std::istringstream lines(download);
  std::string name = key;
  // The key is padded (or cut) to the 15-character name field. That way "LEE,SAM" matches
  // "LEE,SAM" followed by blanks, but not "LEE,SAMUEL", whose eighth character is no blank.
  name.resize(15, ' ');
  for (std::string line; std::getline(lines, line);) {
    // A line must hold something past the 15-character field and start with the padded key. Lines
    // of other players, the stamp and short lines are skipped.
    if (line.size() < 16 || line.compare(0, 15, name) != 0) continue;
    // The figures start at column 16. Reading with >> skips the blanks before the first figure.
    std::istringstream figures(line.substr(15));
    std::string shown = key + " ";
    std::string first;
    // For "LEE,SAM" and a line "LEE,SAM        4 ...", this reads "4", and the function returns
    // "LEE,SAM 4".
    figures >> first;
    // Only the key's first line is looked at. Later lines under the same key never change the
    // result.
    return shown += first;
  }
  // No line for the key gives "", which is what the not_written checks expect.
  return "";
}

// Builds one case's league, register and statistics files, runs the capture in-process, then
// checks the status, whether the download exists, its lines and stamp, the report and the
// register.
void RunCase(const Case& c) {
  // Held until the end of the case. Every file below is written and read by a relative name, and
  // OUT.CAP's existence is checked the same way.
  ScratchWorkDir dir;
  // A league of one owner's team, Green Machine. The report lines name it as the player's fantasy
  // team.
  WriteOwners({"Green Machine"});
  WriteConfig(c.stored_week);
  // The roster file of that one team. The file name is the one the capture reads for Green
  // Machine.
  WriteTeamFile("GREENMAC.DTA", Roster(c.roster));
  // A register is written only when the case gives one. Otherwise the capture starts without
  // tabulon-players.csv.
  if (c.register_before) WriteFile("tabulon-players.csv", *c.register_before);
  CaptureOptions options;
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    const std::string name = std::string(1, static_cast<char>('a' + i)) + ".csv";
    WriteFile(name, c.files[i]);
    options.csv_paths.push_back(name);
  }
  // The week is always set, even with next_week. The --week next cases show that next_week decides
  // the week in that case.
  options.filter.week = c.week;
  options.next_week = c.next_week;
  options.filter.season = c.season;
  options.filter.postseason = c.postseason;
  // A fixed download name. The exists and read checks below use the same relative name.
  options.output_path = "OUT.CAP";
  options.confirmations = c.confirmations;
  std::ostringstream out;
  std::ostringstream err;
  // out is not checked. The report the cases look for is whatever RunCapture writes to err.
  const int status = capture::RunCapture(options, out, err);
  const std::string report = err.str();

  // On failure, the whole report is shown, so the reason for the status is visible.
  EXPECT_EQ(status, c.status) << report;
  const bool written = std::filesystem::exists("OUT.CAP");
  // A download must exist exactly for statuses up to kNeedsAttention and for kNotToApplyYet. The
  // Thursday-game case expects kNotToApplyYet and still checks its written line. A status of
  // kNoRowsForWeek or kBadInput must leave no file.
  EXPECT_EQ(written, c.status <= capture::kNeedsAttention || c.status == capture::kNotToApplyYet)
      << "the download file";
  // No file reads as empty text, so every expected line then fails and every not_written key
  // passes.
  const std::string download = written ? ReadFileText("OUT.CAP") : "";
  for (const std::string& line : c.lines) {
    // The key is the text before the first blank of the expected "KEY first-figure". For example,
    // "II,MICHAEL 2" looks up key "II,MICHAEL" and must get back exactly "II,MICHAEL 2".
    EXPECT_EQ(LineOf(download, line.substr(0, line.find(' '))), line) << report;
  }
  for (const std::string& key : c.not_written) {
    EXPECT_EQ(LineOf(download, key), "") << key << " was written\n" << report;
  }
  for (const std::string& part : c.report) {
    // Each part is a substring of the report, so a part may span several report lines or stop in
    // the middle of one.
    EXPECT_NE(report.find(part), std::string::npos) << "no \"" << part << "\" in:\n" << report;
  }
  if (c.stamp) {
    // If the download holds no "\r\n", find gives npos and the whole download is compared.
    EXPECT_EQ(download.substr(0, download.find("\r\n")), *c.stamp);
  }
  if (c.register_after) {
    // An exact, whole-text comparison: header, line order, the spelling of the names and the how
    // column must all match.
    EXPECT_EQ(ReadFileText("tabulon-players.csv"), *c.register_after) << report;
  }
}

// The register's columns: the rostered name, his NFL team as the roster shows it, the statistics
// id, the display name the files gave, and how the link was made. The cases use matched, confirmed
// and manual.
constexpr char kRegisterHeader[] = "name,nfl_team,player_id,display_name,how\n";

// Cases share no state beyond what RunCase sets up for each one, so an entry can be added or moved
// on its own.
TEST(CaptureCases, EachSituationWritesReportsAndEndsAsItShould) {
  const std::string header = kHeader;
  // Only the short name: the files' player_name where Row puts the display name.
  const std::string short_names =
      "player_id,unused,player_name" + header.substr(header.find(",position"));
  // Designated initializers must follow the member order of Case. A new field set in a case has to
  // be written in the same order as its declaration, or the table does not compile.
  const Case cases[] = {
      // --- two players of one team whose names differ by a suffix ---
      {.what = "suffixed namesakes of one team are two players",
       .roster = {Player("Michael Carter", kRunningBack, kJets),
                  Player("Michael Carter II", kDefensiveBack, kJets)},
       .files = {header + Row("J-1", "Michael Carter", "RB", "NYJ", 1, capture::kRushAtt, 12) +
                 Row("J-2", "Michael Carter II", "CB", "NYJ", 1, capture::kDefInt, 2)},
       .status = capture::kNothingToLookAt,
       .lines = {"CARTER,MICHAEL 12", "II,MICHAEL 2"},
       .register_after = std::string(kRegisterHeader) +
                         "Michael Carter,NEW YORK JETS,J-1,Michael Carter,matched\n"
                         "Michael Carter II,NEW YORK JETS,J-2,Michael Carter II,matched\n"},
      {.what = "a name with a suffix neither of them has fits both: confirm",
       .roster = {Player("Michael Carter Jr.", kRunningBack, kJets)},
       .files = {header + Row("J-1", "Michael Carter", "RB", "NYJ", 1, capture::kRushAtt, 12) +
                 Row("J-3", "Michael Carter II", "RB", "NYJ", 1, capture::kRushAtt, 3)},
       .status = capture::kNeedsAttention,
       .not_written = {"JR.,MICHAEL"},
       .report = {"0 of 1 starters found, 1 player to confirm.",
                  "several players of NEW YORK JETS fit:\n"
                  "        --confirm \"JR.,MICHAEL=J-1\"  Michael Carter (NYJ, RB, J-1)\n"
                  "        --confirm \"JR.,MICHAEL=J-3\"  Michael Carter II (NYJ, RB, J-3)\n"}},

      // --- a starter with no rows under his NFL team ---
      {.what = "a namesake of another team is never taken",
       .roster = {Player("Kyle Brown", kLinebacker, kCowboys)},
       .files = {header + Row("A-1", "Kyle Brown", "LB", "ARI", 1, capture::kSacks, 2)},
       .status = capture::kNeedsAttention,
       .not_written = {"BROWN,KYLE"},
       .report = {"0 of 1 starters found, 1 player to confirm.",
                  "  BROWN,KYLE           LINEBACKER       DALLAS COWBOYS         Green Machine\n"
                  "      players of his name play for other NFL teams only:\n"
                  "        --confirm \"BROWN,KYLE=A-1\"  Kyle Brown (ARI, LB, A-1)\n"},
       .register_after = ""},
      {.what = "a namesake of another team, confirmed, is written and kept",
       .roster = {Player("Kyle Brown", kLinebacker, kCowboys)},
       .files = {header + Row("A-1", "Kyle Brown", "LB", "ARI", 1, capture::kSacks, 2)},
       .confirmations = {"Brown,Kyle=A-1"},
       .status = capture::kNothingToLookAt,
       .lines = {"BROWN,KYLE 2"},
       .report = {"Found on another team:\n  BROWN,KYLE ",
                  "      linked to Kyle Brown (ARI, LB, A-1)\n",
                  "  confirmed: Kyle Brown (DALLAS COWBOYS) is Kyle Brown, A-1\n"},
       .register_after =
           std::string(kRegisterHeader) + "Kyle Brown,DALLAS COWBOYS,A-1,Kyle Brown,confirmed\n"},
      {.what = "a namesake of his own team who cannot play his slot is passed over",
       .roster = {Player("Kyle Brown", kQuarterback, kCowboys)},
       .files = {header + Row("D-1", "Kyle Brown", "LB", "DAL", 1, capture::kSacks, 2)},
       .status = capture::kNeedsAttention,
       .not_written = {"BROWN,KYLE"},
       .report = {"Starters not found:\n  BROWN,KYLE ",
                  "      no statistics this week: no player of his NFL team in the files fits "
                  "him\n"}},

      // --- a file that stops before the week, or whose week is not over ---
      {.what = "a file that stops before the week asked writes nothing",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 8, capture::kRec, 4)},
       .week = 9,
       .status = capture::kNoRowsForWeek,
       .report = {"a.csv has no rows for week 9 of season 2026; its last week is 8; nothing was "
                  "written\n"}},
      {.what = "a week of which only the Thursday game is in the file is warned of",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + OtherTeams(8, {"ATL", "DAL", "NYG", "CHI"}) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 9, capture::kRec, 4) + OtherTeams(9, {"DAL"})},
       .week = 9,
       .stored_week = 8,
       .status = capture::kNotToApplyYet,
       .lines = {"LEE,SAM 4"},
       .report = {"1 of 1 starters found.\nWarning: week 9 has rows for 2 teams only, the "
                  "season's other weeks for 4: its games may not all have been played.\n"}},
      {.what = "a bye week is no week still being played",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + OtherTeams(1, {"ATL", "DAL", "NYG", "CHI"}) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 4) +
                 OtherTeams(2, {"DAL", "NYG"})},
       .week = 2,
       .stored_week = 1,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 4"}},
      {.what = "a post-season week without --postseason is refused as post-season",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 18, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 19, capture::kRec, 3, "POST")},
       .week = 19,
       .status = capture::kNoRowsForWeek,
       .report = {"a.csv: the rows of week 19 of season 2026 are post-season rows; "
                  "--postseason counts them"}},
      {.what = "with --postseason the playoff week is summed",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 18, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 19, capture::kRec, 3, "POST")},
       .week = 19,
       .stored_week = 18,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 7"},
       .postseason = true,
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 19 POST"},

      // --- --week next: the week after the league's ---
      {.what = "--week next is the week after the league's",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + OtherTeams(1, {"ATL", "DAL"}) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 4) + OtherTeams(2, {"DAL"}) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 3, capture::kRec, 6) + OtherTeams(3, {"DAL"})},
       .next_week = true,
       .stored_week = 1,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 4"},
       .report = {"Week 2 of season 2026: 1 of 1 starters found."},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 2 REG"},
      {.what = "--week next of a league that has taken no week is week 1",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 6)},
       .next_week = true,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 4"},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 1 REG"},
      {.what = "--week next past the files' last week: no rows for it",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .next_week = true,
       .stored_week = 1,
       .status = capture::kNoRowsForWeek,
       .report = {"a.csv has no rows for week 2 of season 2026; its last week is 1; nothing was "
                  "written"}},
      {.what = "--week next of a league at the last week of play is refused",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .next_week = true,
       .stored_week = 22,
       .status = capture::kBadInput,
       .report = {"tabulon-capture: --week next: the league has taken week 22, the last week of "
                  "play; there is no next week\n"}},

      // --- where the week asked stands to the league's ---
      {.what = "a week behind the league's is stamped as a correction of that week, and told",
       .roster = {WithReceiving(Player("Sam Lee", kWideReceiver, kFalcons), {9, 90, 1},
                                {5, 50, 1})},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5)},
       .week = 1,
       .stored_week = 2,
       .status = capture::kNeedsAttention,
       .lines = {"LEE,SAM 4"},
       .report = {"Warning: week 1 is a week the league has taken (it holds week 2): the file is "
                  "stamped as a correction of week 1, which Tabulon applies as one, changing the "
                  "league only by what the files now give otherwise (no question on its screens, "
                  "no --replace with --apply).\n",
                  // No journal, no history: Tabulon has nothing to correct from.
                  "Warning: the league's journal holds no update of week 1: Tabulon cannot apply "
                  "a correction of it.\n"},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 1 REG CORRECTION"},
      {.what = "the league's own week again is a correction of it",
       .roster = {WithReceiving(Player("Sam Lee", kWideReceiver, kFalcons), {9, 0, 0}, {5, 0, 0})},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5)},
       .week = 2,
       .stored_week = 2,
       .status = capture::kNeedsAttention,
       .lines = {"LEE,SAM 9"},
       .report = {"Warning: week 2 is a week the league has taken (it holds week 2)"},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 2 REG CORRECTION"},
      {.what = "the league's next week is stamped as such",
       .roster = {WithReceiving(Player("Sam Lee", kWideReceiver, kFalcons), {4, 0, 0}, {4, 0, 0})},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5)},
       .week = 2,
       .stored_week = 1,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 9"},
       .report = {"Checked against the league's figures through week 1: 1 player.\n"},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 2 REG"},
      {.what = "a week past the league's next is told: its update skips weeks",
       .roster = {WithReceiving(Player("Sam Lee", kWideReceiver, kFalcons), {4, 0, 0}, {4, 0, 0})},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 4, capture::kRec, 1)},
       .week = 4,
       .stored_week = 1,
       .status = capture::kNeedsAttention,
       .lines = {"LEE,SAM 10"},
       .report = {"Warning: week 4 is past the league's next week, 2: Tabulon asks before it skips "
                  "weeks 2 to 3 (--apply needs --skip-weeks), and their figures go into week "
                  "4's.\n"},
       .stamp = "TABULON-CAPTURE SEASON 2026 WEEK 4 REG"},

      // --- the older generation's two files ---
      {.what = "the older offence and defence files together",
       .roster = {Player("Joe Passer", kQuarterback, kFalcons),
                  Player("Ed Rusher", kLinebacker, kFalcons)},
       .files = {"player_id,player_display_name,recent_team,season,week,season_type,attempts,"
                 "completions,passing_yards,passing_tds,interceptions,carries,rushing_yards,"
                 "rushing_tds,receptions,receiving_yards,receiving_tds\n"
                 "P-1,Joe Passer,ATL,2026,1,REG,30,20,250,2,1,0,0,0,0,0,0\n",
                 "player_id,player_display_name,team,season,week,def_interceptions,def_tds,"
                 "def_sacks\n"
                 "D-1,Ed Rusher,ATL,2026,1,0,0,1.5\n"
                 "D-1,Ed Rusher,ATL,2026,19,0,0,2\n"},
       .status = capture::kNothingToLookAt,
       .lines = {"PASSER,JOE 30", "RUSHER,ED 1.5"}},
      {.what = "the offence file alone leaves the defensive sections alone, and says so",
       .roster = {Player("Joe Passer", kQuarterback, kFalcons)},
       .files = {"player_id,player_display_name,recent_team,season,week,season_type,attempts,"
                 "completions,passing_yards,passing_tds,interceptions,carries,rushing_yards,"
                 "rushing_tds,receptions,receiving_yards,receiving_tds\n"
                 "P-1,Joe Passer,ATL,2026,1,REG,30,20,250,2,1,0,0,0,0,0,0\n"},
       .status = capture::kNeedsAttention,
       .lines = {"PASSER,JOE 30"},
       .report = {"Warning: the files have no columns for the INTERCEPTIONS and SACKS sections"}},
      {.what = "two files that both give a statistic of one player's week are refused",
       .roster = {Player("Joe Passer", kQuarterback, kFalcons)},
       .files = {header + Row("P-1", "Joe Passer", "QB", "ATL", 1, capture::kPassAtt, 30),
                 header + Row("P-1", "Joe Passer", "QB", "ATL", 1, capture::kPassAtt, 30)},
       .status = capture::kBadInput,
       .report = {"b.csv: line 2: Joe Passer's week 1 has statistics an earlier file already "
                  "gave"}},

      // --- players known by another name ---
      {.what = "a nickname is not found, and the report offers the confirm option",
       .roster = {Player("Hollywood Brown", kWideReceiver, kCardinals)},
       .files = {header + Row("A-2", "Marquise Brown", "WR", "ARI", 1, capture::kRec, 6)},
       .status = capture::kNeedsAttention,
       .not_written = {"BROWN,HOLLYWOOD"},
       .report = {"      closest for PHOENIX CARDINALS:\n"
                  "        --confirm \"BROWN,HOLLYWOOD=A-2\"  Marquise Brown (ARI, WR, A-2)\n"}},
      {.what = "a nickname set by hand in the register, in capitals, is found every week",
       .roster = {Player("Hollywood Brown", kWideReceiver, kCardinals)},
       .files = {header + Row("A-2", "Marquise Brown", "WR", "ARI", 1, capture::kRec, 6)},
       .register_before =
           std::string(kRegisterHeader) + "HOLLYWOOD BROWN,Phoenix Cardinals,A-2,,manual\n",
       .status = capture::kNothingToLookAt,
       .lines = {"BROWN,HOLLYWOOD 6"},
       .register_after = std::string(kRegisterHeader) +  // unchanged, so not written again
                         "HOLLYWOOD BROWN,Phoenix Cardinals,A-2,,manual\n"},

      // --- a spreadsheet's Latin-1 ---
      {.what = "a Windows-1252 file is read as such, with one warning",
       .roster = {Player("Jose Ibanez", kWideReceiver, kFalcons)},
       .files = {header + Row("F-2",
                              "Jos\xE9 Ib\xE1\xF1"
                              "ez",
                              "WR", "ATL", 1, capture::kRec, 5)},
       .status = capture::kNothingToLookAt,
       .lines = {"IBANEZ,JOSE 5"},
       .report = {"Warning: a.csv is not UTF-8 text: read as Windows-1252.\n"},
       .register_after = std::string(kRegisterHeader) +
                         "Jose Ibanez,ATLANTA FALCONS,F-2,Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1"
                         "ez,matched\n"},

      // --- a file with the short name only ---
      {.what = "the short name finds a starter by initial and last name",
       .roster = {Player("Josh Allen", kQuarterback, kBills)},
       .files = {short_names + Row("B-1", "J.Allen", "QB", "BUF", 1, capture::kPassAtt, 31) +
                 Row("B-2", "J.Allen", "LB", "JAX", 1, capture::kSacks, 1)},
       .status = capture::kNothingToLookAt,
       .lines = {"ALLEN,JOSH 31"}},
      {.what = "a short name two players of the team share is left to confirm",
       .roster = {Player("Josh Allen", kBench, kBills)},
       .files = {short_names + Row("B-1", "J.Allen", "QB", "BUF", 1, capture::kPassAtt, 31) +
                 Row("B-3", "J.Allen", "WR", "BUF", 1, capture::kRec, 2)},
       .status = capture::kNeedsAttention,
       .not_written = {"ALLEN,JOSH"},
       .report = {"--confirm \"ALLEN,JOSH=B-1\"  J.Allen (BUF, QB, B-1)\n",
                  "--confirm \"ALLEN,JOSH=B-3\"  J.Allen (BUF, WR, B-3)\n"}},

      // --- no rows at all ---
      {.what = "a header-only file writes nothing",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header},
       .status = capture::kNoRowsForWeek,
       .report = {"a.csv has no rows, only a header; nothing was written\n"}},
      {.what = "a season the file does not hold writes nothing",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .status = capture::kNoRowsForWeek,
       .report = {"a.csv has no rows of season 2025; it holds season 2026; nothing was written"},
       .season = 2025},

      // --- the register ---
      {.what = "a register line whose record is gone is dropped, never used on another",
       .roster = {Player("Mike Smith", kWideReceiver, kCowboys)},
       .files = {header + Row("D-7", "Michael Smith", "WR", "DAL", 1, capture::kRec, 3)},
       .register_before = std::string(kRegisterHeader) +
                          "Michael Smith,DALLAS COWBOYS,D-7,Michael Smith,matched\n",
       .status = capture::kNeedsAttention,
       .not_written = {"SMITH,MIKE"},
       .report = {"  dropped, no rostered player of that name and team: Michael Smith (DALLAS "
                  "COWBOYS) is Michael Smith, D-7\n"},
       .register_after = std::string(kRegisterHeader)},
      {.what = "a link follows a record moved to the team the file has its player on",
       .roster = {Player("Kyle Brown", kLinebacker, kCardinals)},
       .files = {header + Row("D-1", "Kyle Brown", "LB", "DAL", 1, capture::kSacks, 1) +
                 Row("D-1", "Kyle Brown", "LB", "ARI", 2, capture::kSacks, 1)},
       .week = 2,
       .register_before =
           std::string(kRegisterHeader) + "Kyle Brown,DALLAS COWBOYS,D-1,Kyle Brown,confirmed\n",
       .stored_week = 1,
       .status = capture::kNothingToLookAt,
       .lines = {"BROWN,KYLE 2"},
       .report = {"  followed from DALLAS COWBOYS: Kyle Brown (PHOENIX CARDINALS) is Kyle Brown, "
                  "D-1\n"},
       .register_after = std::string(kRegisterHeader) +
                         "Kyle Brown,PHOENIX CARDINALS,D-1,Kyle Brown,confirmed\n"},
      {.what = "a link of a moved record whose player the file does not show there waits",
       .roster = {Player("Kyle Brown", kLinebacker, kCardinals)},
       .files = {header + Row("D-1", "Kyle Brown", "LB", "DAL", 1, capture::kSacks, 1) +
                 Row("A-1", "Kyle Brown", "LB", "ARI", 1, capture::kSacks, 2)},
       .register_before =
           std::string(kRegisterHeader) + "Kyle Brown,DALLAS COWBOYS,D-1,Kyle Brown,matched\n",
       .status = capture::kNeedsAttention,
       .not_written = {"BROWN,KYLE"},
       .report = {"      his register line is for another NFL team, whose player the file does "
                  "not show on this one:\n"
                  "        --confirm \"BROWN,KYLE=D-1\"  Kyle Brown (DAL, LB, D-1)\n"
                  "        --confirm \"BROWN,KYLE=A-1\"  Kyle Brown (ARI, LB, A-1)\n"},
       .register_after =
           std::string(kRegisterHeader) + "Kyle Brown,DALLAS COWBOYS,D-1,Kyle Brown,matched\n"},
      {.what = "a player linked to another is not taken by a name rule",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons),
                  Player("Samuel Leigh", kBench, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .register_before =
           std::string(kRegisterHeader) + "Samuel Leigh,ATLANTA FALCONS,F-1,Sam Lee,manual\n",
       .status = capture::kNeedsAttention,
       .lines = {"LEIGH,SAMUEL 4"},
       .not_written = {"LEE,SAM"},
       .report = {"      the player who may be him is linked to LEIGH,SAMUEL (Green Machine):\n"}},
      {.what = "a confirm outranks another player's link, which gives way",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons), Player("Tom Lee", kBench, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .confirmations = {"LEE,SAM=F-1"},
       .register_before =
           std::string(kRegisterHeader) + "Tom Lee,ATLANTA FALCONS,F-1,Sam Lee,manual\n",
       .status = capture::kNeedsAttention,
       .lines = {"LEE,SAM 4"},
       .not_written = {"LEE,TOM"},
       .report = {"1 of 1 starters found, 1 player to confirm.",
                  "  dropped, its player confirmed as another: Tom Lee (ATLANTA FALCONS) is Sam "
                  "Lee, F-1\n"},
       .register_after =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,F-1,Sam Lee,confirmed\n"},
      {.what = "a linked player without rows is not written",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-9", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .register_before =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,F-1,Sam Lee,confirmed\n",
       .status = capture::kNeedsAttention,
       .not_written = {"LEE,SAM"},
       .report = {"      linked to F-1, who has no rows in weeks 1 to 1\n"}},

      // --- lines the download cannot carry ---
      {.what = "a trade onto a namesake's team: Tabulon cannot tell them apart, neither is written",
       .roster = {WithRushing(Player("Chris Jones", kRunningBack, kVikings), {10, 40, 0},
                              {10, 40, 0}),
                  WithReceiving(Player("Chris Jones", kWideReceiver, kVikings), {5, 60, 0},
                                {5, 60, 0})},
       .files = {header +
                 Row("J-1", "Chris Jones", "RB", "NYJ", 1,
                     {{capture::kRushAtt, 10}, {capture::kRushYards, 40}}) +
                 Row("J-1", "Chris Jones", "RB", "MIN", 2, capture::kRushAtt, 7) +
                 Row("V-1", "Chris Jones", "WR", "MIN", 1,
                     {{capture::kRec, 5}, {capture::kRecYards, 60}}) +
                 Row("V-1", "Chris Jones", "WR", "MIN", 2, capture::kRec, 6) +
                 OtherTeams(2, {"NYJ"})},
       .week = 2,
       .register_before = std::string(kRegisterHeader) +
                          "Chris Jones,NEW YORK JETS,J-1,Chris Jones,matched\n"
                          "Chris Jones,MINNESOTA VIKINGS,V-1,Chris Jones,matched\n",
       .stored_week = 1,
       .status = capture::kNeedsAttention,
       .not_written = {"JONES,CHRIS"},
       .report = {"Not written:\n"
                  "  JONES,CHRIS          RUNNING BACK     MINNESOTA VIKINGS      Green Machine\n"
                  "      Tabulon cannot tell him and JONES,CHRIS (WIDE RECEIVER, Green Machine) of "
                  "his NFL team apart; rename one in the game\n"
                  "  JONES,CHRIS          WIDE RECEIVER    MINNESOTA VIKINGS      Green Machine\n"
                  "      Tabulon cannot tell him and JONES,CHRIS (RUNNING BACK, Green Machine) of "
                  "his NFL team apart; rename one in the game\n"},
       // Both lines wait until one of them is renamed.
       .register_after = std::string(kRegisterHeader) +
                         "Chris Jones,NEW YORK JETS,J-1,Chris Jones,matched\n"
                         "Chris Jones,MINNESOTA VIKINGS,V-1,Chris Jones,matched\n"},
      {.what = "a line whose name begins another's key would update him too: neither is written",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons),
                  Player("Samuel Lee", kBench, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-2", "Samuel Lee", "RB", "ATL", 1, capture::kRushAtt, 9)},
       .status = capture::kNeedsAttention,
       .not_written = {"LEE,SAM", "LEE,SAMUEL"},
       .report = {"      Tabulon cannot tell him and LEE,SAMUEL (BENCH, Green Machine) of his NFL "
                  "team apart; rename one in the game\n",
                  "      Tabulon cannot tell him and LEE,SAM (WIDE RECEIVER, Green Machine) of his "
                  "NFL team apart; rename one in the game\n"}},
      {.what = "a confirm of a player the update cannot tell from another is refused",
       .roster = {Player("Chris Jones", kRunningBack, kVikings),
                  Player("Chris Jones", kDefensiveLine, kVikings)},
       .files = {header + Row("J-1", "Chris Jones", "RB", "MIN", 1, capture::kRushAtt, 10)},
       .confirmations = {"JONES,CHRIS=J-1"},
       .status = capture::kBadInput,
       .report = {"--confirm \"JONES,CHRIS=J-1\": Tabulon cannot tell JONES,CHRIS (RUNNING BACK, "
                  "Green Machine) and JONES,CHRIS (DEFENSIVE LINE, Green Machine) of MINNESOTA "
                  "VIKINGS apart; rename one in the game"}},

      // --- register links checked like any match ---
      {.what = "a register line holding a teammate's id his slot cannot hold is not used",
       .roster = {Player("Zach Wilson", kQuarterback, kJets)},
       .files = {header +
                 Row("Z-1", "Zach Wilson", "QB", "NYJ", 1,
                     {{capture::kPassAtt, 30}, {capture::kPassYards, 210}}) +
                 Row("J-9", "Garrett Wilson", "WR", "NYJ", 1,
                     {{capture::kRec, 7}, {capture::kRecYards, 90}})},
       .register_before = std::string(kRegisterHeader) +
                          "Zach Wilson,NEW YORK JETS,J-9,Garrett Wilson,confirmed\n",
       .status = capture::kNeedsAttention,
       .not_written = {"WILSON,ZACH"},
       .report = {"      his register line names Garrett Wilson (NYJ, WR, J-9), whom a "
                  "quarterback slot cannot hold: not used:\n"
                  "        --confirm \"WILSON,ZACH=Z-1\"  Zach Wilson (NYJ, QB, Z-1)\n"},
       // The line is the commissioner's to put right; its display name is never rewritten.
       .register_after = std::string(kRegisterHeader) +
                         "Zach Wilson,NEW YORK JETS,J-9,Garrett Wilson,confirmed\n"},
      {.what = "a register line matched by name to another NFL team's player is not used",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("D-3", "Sam Lee", "WR", "DAL", 1, capture::kRec, 4)},
       .register_before =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,D-3,Sam Lee,matched\n",
       .status = capture::kNeedsAttention,
       .not_written = {"LEE,SAM"},
       .report =
           {"      his register line, matched by name, names Sam Lee (DAL, WR, D-3), of other "
            "NFL teams only: not used unless confirmed:\n"
            "        --confirm \"LEE,SAM=D-3\"  Sam Lee (DAL, WR, D-3)\n"}},
      {.what = "a register line's display name the files no longer give is shown, not rewritten",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .register_before =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,F-1,Samuel Lee,matched\n",
       .status = capture::kNeedsAttention,
       .lines = {"LEE,SAM 4"},
       .report =
           {"Register lines the files name otherwise:\n"
            "  LEE,SAM              WIDE RECEIVER    ATLANTA FALCONS        Green Machine\n"
            "      his register line calls him Samuel Lee, the files Sam Lee (ATL, WR, F-1)\n"},
       .register_after =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,F-1,Samuel Lee,matched\n"},
      {.what = "a linked player's week without a player_id is found by his name on his team",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5)},
       .week = 2,
       .register_before =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,F-1,Sam Lee,matched\n",
       .stored_week = 1,
       .status = capture::kNeedsAttention,
       .lines = {"LEE,SAM 9"},
       .report = {"Rows without a player_id:\n"
                  "  LEE,SAM              WIDE RECEIVER    ATLANTA FALCONS        Green Machine\n"
                  "      taken by his name: Sam Lee (ATL, WR), week 2\n"}},
      {.what = "rows without a player_id that several players of his name may be are reported",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5) +
                 Row("", "Sam Lee Jr.", "WR", "ATL", 2, capture::kRec, 1)},
       .week = 2,
       .register_before =
           std::string(kRegisterHeader) + "Sam Lee,ATLANTA FALCONS,F-1,Sam Lee,matched\n",
       .stored_week = 1,
       .status = capture::kNeedsAttention,
       .not_written = {"LEE,SAM"},
       .report = {"      rows without a player_id may be his, of Sam Lee (ATL, WR) or Sam Lee Jr. "
                  "(ATL, WR)\n"}},
      {.what = "suggestions leave out impossible positions and players written for others",
       .roster = {Player("Nolan Greythorn", kDefensiveBack, kCowboys),
                  Player("Trevon Diggs", kDefensiveBack, kCowboys)},
       .files = {header + Row("D-5", "Drew Pearson", "WR", "DAL", 1, capture::kRec, 3) +
                 Row("D-6", "Trevon Diggs", "CB", "DAL", 1, capture::kDefInt, 1)},
       .status = capture::kNeedsAttention,
       .lines = {"DIGGS,TREVON 1"},
       .not_written = {"GREYTHORN,NOLAN"},
       .report = {"  GREYTHORN,NOLAN      DEFENSIVE BACK   DALLAS COWBOYS         Green Machine\n"
                  "      no statistics this week: no player of his NFL team in the files fits "
                  "him\n"}},

      // --- the league's own figures ---
      {.what = "figures that agree with the league's prove the match",
       .roster = {WithReceiving(Player("Sam Lee", kWideReceiver, kFalcons), {4, 40, 0},
                                {4, 40, 0})},
       .files = {header +
                 Row("F-1", "Sam Lee", "WR", "ATL", 1,
                     {{capture::kRec, 4}, {capture::kRecYards, 40}}) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2,
                     {{capture::kRec, 2}, {capture::kRecYards, -3}})},
       .week = 2,
       .stored_week = 1,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 6"},
       // Yards lost in the week's own rows are real: no total going down is told.
       .report = {"Week 2 of season 2026: 1 of 1 starters found.\n"
                  "Checked against the league's figures through week 1: 1 player.\n"}},
      {.what = "a player found by name whose sums are not the league's is another: to confirm",
       .roster = {WithRushing(Player("Chris Jones", kRunningBack, kVikings), {10, 40, 0},
                              {10, 40, 0})},
       .files = {header +
                 Row("V-1", "Chris Jones", "WR", "MIN", 1,
                     {{capture::kRec, 5}, {capture::kRecYards, 60}}) +
                 Row("V-1", "Chris Jones", "WR", "MIN", 2, capture::kRec, 6)},
       .week = 2,
       .stored_week = 1,
       .status = capture::kNeedsAttention,
       .not_written = {"JONES,CHRIS"},
       .report = {"To confirm, not written:\n"
                  "  JONES,CHRIS          RUNNING BACK     MINNESOTA VIKINGS      Green Machine\n"
                  "      the league's figures through week 1 are not this player's sums (rushing "
                  "attempts: 10 in the league, 0 in the files; rushing yards: 40, 0; receptions: "
                  "0, 5; receiving yards: 0, 60):\n"
                  "        --confirm \"JONES,CHRIS=V-1\"  Chris Jones (MIN, WR, V-1)\n"},
       .register_after = ""},
      {.what = "a linked player whose sums are not the league's is written, the difference told",
       .roster = {WithRushing(Player("Chris Jones", kRunningBack, kVikings), {10, 40, 0},
                              {10, 40, 0})},
       .files = {header +
                 Row("V-2", "Chris Jones", "RB", "MIN", 1,
                     {{capture::kRushAtt, 6}, {capture::kRushYards, 40}}) +
                 Row("V-2", "Chris Jones", "RB", "MIN", 2, capture::kRushAtt, 3)},
       .week = 2,
       .register_before =
           std::string(kRegisterHeader) + "Chris Jones,MINNESOTA VIKINGS,V-2,Chris Jones,matched\n",
       .stored_week = 1,
       .status = capture::kNeedsAttention,
       .lines = {"JONES,CHRIS 9"},
       .report = {"Note: the league's journal holds no update of week 1, so a correction of a week "
                  "it took cannot be made; a change since goes into week 2's figures, and is "
                  "listed.\n",
                  "Figures of the league's week 1 no correction explains, which week 2's figures "
                  "would take:\n"
                  "  JONES,CHRIS          RUNNING BACK     MINNESOTA VIKINGS      Green Machine\n"
                  "      rushing attempts: 10 in the league, 6 in the files\n",
                  // A fall in a week ahead of the league's that the week's rows do not explain.
                  "Season totals that would go down:\n"
                  "  JONES,CHRIS          RUNNING BACK     MINNESOTA VIKINGS      Green Machine\n"
                  "      rushing attempts 10 to 9\n"}},
      {.what = "players of whom the league holds no figures are counted, and most of it said",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4) +
                 Row("F-1", "Sam Lee", "WR", "ATL", 2, capture::kRec, 5)},
       .week = 2,
       .stored_week = 1,
       .status = capture::kNothingToLookAt,
       .lines = {"LEE,SAM 9"},
       .report = {"Checked against the league's figures through week 1: 0 players. No history: 1 "
                  "player.\n"
                  "Most of the league has no figures to check by: its history cannot be checked "
                  "yet.\n"}},

      // --- bad confirmations and registers: nothing written ---
      {.what = "a confirm of a key several NFL teams share must name the team",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons), Player("Sam Lee", kBench, kCowboys)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .confirmations = {"LEE,SAM=F-1"},
       .status = capture::kBadInput,
       .report = {"players of several NFL teams are indexed as LEE,SAM; say which: --confirm "
                  "\"LEE,SAM/ATLANTA FALCONS=F-1\" or --confirm \"LEE,SAM/DALLAS COWBOYS=F-1\""}},
      {.what = "a confirm naming no rostered player",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .confirmations = {"LEE,SAMMY=F-1"},
       .status = capture::kBadInput,
       .report = {"no rostered player is indexed as LEE,SAMMY"}},
      {.what = "a confirm naming a player the file does not hold",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .confirmations = {"LEE,SAM/Atlanta Falcons=F-2"},
       .status = capture::kBadInput,
       .report = {"no player F-2 has rows in weeks 1 to 1 of the files"}},
      {.what = "a register that is not one",
       .roster = {Player("Sam Lee", kWideReceiver, kFalcons)},
       .files = {header + Row("F-1", "Sam Lee", "WR", "ATL", 1, capture::kRec, 4)},
       .register_before = std::string(kRegisterHeader) + "Sam Lee,ATLANTA,F-1,Sam Lee,matched\n",
       .status = capture::kBadInput,
       .report = {"tabulon-players.csv: line 2: \"ATLANTA\" is not an NFL team of the team "
                  "table"}},
  };
  // Hands the whole table to the support code's ForEachCase with RunCase as the check to apply.
  ForEachCase(cases, RunCase);
}

// The fetch comes once the league is read, so --week next is settled by then: a fetch that fails
// names the week the commissioner would capture by hand.
TEST(CaptureCases, TheFetchIsToldTheWeekThatWeekNextStandsFor) {
  // Unlike RunCase, no statistics file is written and csv_paths stays empty, so the statistics can
  // only come from fetch_statistics.
  ScratchWorkDir dir;
  WriteOwners({"Green Machine"});
  // The league holds week 3, so --week next stands for week 4.
  WriteConfig(3);
  WriteTeamFile("GREENMAC.DTA", Roster({Player("Sam Lee", kWideReceiver, kFalcons)}));
  CaptureOptions options;
  // With no filter week set, only --week next decides the week handed to the fetch.
  options.next_week = true;
  // Starts at 0, a week no league can be asked for, so a fetch that is never called also fails the
  // check below.
  int asked = 0;
  // Records the week it is asked for and then fails the way a fetch with no network would. Its
  // message has two lines, the second naming the week.
  options.fetch_statistics = [&asked](int week) -> std::string {
    asked = week;
    // A CaptureError is used so the run reports the message and ends with a status instead of
    // propagating the exception.
    throw capture::CaptureError("cannot fetch\ndownload it by hand for week " +
                                std::to_string(week));
  };
  std::ostringstream out;
  std::ostringstream err;
  // A failed fetch ends the run as bad input. No download is written, since there are no rows.
  EXPECT_EQ(capture::RunCapture(options, out, err), capture::kBadInput);
  // 3 + 1: the fetch was called only after the league's stored week was read and --week next had
  // been turned into week 4.
  EXPECT_EQ(asked, 4);
  // Each line of the error message gets its own "tabulon-capture: " prefix, and nothing else goes
  // to err.
  EXPECT_EQ(err.str(),
            "tabulon-capture: cannot fetch\ntabulon-capture: download it by hand for week 4\n");
}

}  // namespace
}  // namespace tabulon::testing
