// What a statistics file, a register edited by hand or a server writes reaches the commissioner's
// terminal only made safe: an escape sequence that would retitle and clear it, a bell, a carriage
// return that would hide the start of a line, a C1 control, in each family of what the capture
// says (its report, on standard error and in its file; an error; a register's note; a fetch's
// message). Accented names stay as they are.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/capture_run.hpp"
#include "capture/fetching/fetch.hpp"
#include "platform/core/standard_error.hpp"
#include "platform/net/https_get.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::testing {
namespace {

constexpr int kCowboys = 17;
constexpr int kQuarterback = 1;

// ESC ] 0;X BEL retitles a terminal, ESC [2J clears it, CR goes back over the line, and U+009B
// is the one-character CSI.
const std::string kHostile =
    "\x1b]0;X\x07\x1b[2J\r\xC2\x9B"
    "5m";
const std::string kShown = "\\x1b]0;X\\x07\\x1b[2J\\x0d\\xc2\\x9b5m";

constexpr char kHeader[] = "player_id,player_display_name,position,team,season,week,attempts\n";

// Quoted, as the carriage return of a cell must be to stay in it.
std::string Row(const std::string& id, const std::string& name, const std::string& attempts) {
  return id + ",\"" + name + "\",QB,DAL,2026,1,\"" + attempts + "\"\n";
}

constexpr char kRegisterHeader[] = "name,nfl_team,player_id,display_name,how\n";

struct Case {
  const char* what;
  std::string statistics;
  std::string register_before = {};  // empty: none
  bool fetched = false;              // the statistics come from a fetch that fails as kHostile says
  int status = 0;
  std::string said = {};  // a part of what standard error holds, made safe
};

// A league of one team whose quarterback is Kyle Brown of Dallas, captured for week 1 with the
// report also written to a file.
struct Said {
  int status = 0;
  std::string err;
  std::string report_file;
};

Said RunCase(const Case& c) {
  ScratchWorkDir dir;
  WriteOwners({"Green Machine"});
  WriteConfig(0);
  WriteTeamFile("GREENMAC.DTA", Roster({Player("Kyle Brown", kQuarterback, kCowboys)}));
  if (!c.register_before.empty()) WriteFile("tabulon-players.csv", c.register_before);
  WriteFile("week.csv", c.statistics);
  capture::CaptureOptions options;
  options.csv_paths = {"week.csv"};
  options.filter.week = 1;
  options.output_path = "OUT.CAP";
  options.report_path = "report.txt";
  std::ostringstream out;
  std::ostringstream err;
  if (c.fetched) {
    options.fetch_statistics = [&err](int) {
      const capture::HttpsTransport failing = [](const HttpsRequest&,
                                                 HttpsReceiver&) -> HttpsResponse {
        throw HttpsFailure("the server answered 418 " + kHostile, 418);
      };
      return capture::FetchToCache({"https://example.test/week.csv", "cache"}, failing, err);
    };
  }
  Said run;
  run.status = capture::RunCapture(options, out, err);
  run.err = err.str();
  if (std::filesystem::exists("report.txt")) run.report_file = ReadFileText("report.txt");
  return run;
}

TEST(TerminalSafety, WhatTheInputsHoldReachesTheTerminalOnlyMadeSafe) {
  const std::string header = kHeader;
  const std::string kyle = Row("D-1", "Kyle Brown", "30");
  const Case cases[] = {
      {.what = "a report line: a player of the files offered in the closest for",
       .statistics = header + Row("D-2", "Kyle Brawn" + kHostile, "12"),
       .status = capture::kNeedsAttention,
       .said = "Kyle Brawn" + kShown},
      {.what = "a capture error: a cell that is not a number",
       .statistics = header + Row("D-1", "Kyle Brown", "1" + kHostile),
       .status = capture::kBadInput,
       .said = "\"attempts\" holds \"1" + kShown + "\", which is not a number"},
      {.what = "a register note: a line dropped, with its display name",
       .statistics = header + kyle,
       .register_before =
           kRegisterHeader + ("Sam Lee,DALLAS COWBOYS,D-9,\"Sam" + kHostile + "\",matched\n"),
       .status = capture::kNeedsAttention,
       .said = "is Sam" + kShown + ", D-9"},
      {.what = "a register error: a second line for one name",
       .statistics = header + kyle,
       .register_before =
           kRegisterHeader + ("\"Sam" + kHostile + "\",DALLAS COWBOYS,D-1,,manual\n" + "\"Sam" +
                              kHostile + "\",DALLAS COWBOYS,D-2,,manual\n"),
       .status = capture::kBadInput,
       .said = "a second line for Sam" + kShown + " of DALLAS COWBOYS"},
      {.what = "a fetch message: the server's failure as the transfer tells it",
       .statistics = header + kyle,
       .fetched = true,
       .status = capture::kBadInput,
       .said = "cannot fetch https://example.test/week.csv: the server answered 418 " + kShown},
      {.what = "an accented name stays readable",
       .statistics = header + Row("D-2", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "12"),
       .status = capture::kNeedsAttention,
       .said = "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m (DAL, QB, D-2)"},
  };
  ForEachCase(cases, [](const Case& c) {
    const Said run = RunCase(c);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // Nothing is left that the filter would change: no control but the line feeds.
    EXPECT_EQ(TerminalSafeLines(run.err), run.err);
    if (c.status != capture::kBadInput) {
      EXPECT_EQ(run.report_file, run.err) << "the report's file is what the terminal shows";
    }
  });
}

}  // namespace
}  // namespace tabulon::testing
