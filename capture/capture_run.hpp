// One run of tabulon-capture, from the statistics files to the download file, the player
// register and the report, as main calls it and as the tests call it in-process.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "capture/reading/season_totals.hpp"

namespace tabulon::capture {

// Exit statuses, one meaning each.
inline constexpr int kNothingToLookAt = 0;  // written; nothing in the report to look at
inline constexpr int kNeedsAttention = 1;   // written; the report says what to look at, and the
                                            // file is safe to apply
inline constexpr int kBadInput = 2;         // bad input or options; nothing written
inline constexpr int kNoRowsForWeek = 3;    // no rows for the week or season; nothing written
inline constexpr int kNotToApplyYet = 4;    // written, not to be applied yet: the week's games
                                            // are not all played, or correction files are to
                                            // be applied first

// The name that stands for standard input among the statistics files.
inline constexpr char kStandardInput[] = "-";

struct CaptureOptions {
  std::vector<std::string> csv_paths;  // read in this order; "-" is standard input
  SeasonFilter filter;
  // --week next: the week is the league's stored week plus one, settled once the league is read
  // (filter.week is then ignored until it is).
  bool next_week = false;
  std::string league_dir;   // empty: the current directory, when it holds a league
  std::string output_path;  // empty: standard output
  std::string report_path;  // empty: the report goes to standard error only
  std::vector<std::pair<std::string, std::string>> teams;  // --team ABBR=TEAM NAME, split
  std::vector<std::string> confirmations;                  // --confirm, as given
  // When set, brings the statistics file up to date and gives its path, in place of csv_paths.
  // It is called once the league has been read, so a wrong league costs no download, and is
  // given the week asked (--week next settled), which a failure's message names.
  std::function<std::string(int week)> fetch_statistics;
};

// Reads the league (if any), its player register and its history, then the statistics files;
// writes the correction files of earlier weeks (beside options.output_path, or in the current
// directory), the download file to `out` or to options.output_path, the register when it
// changed, and the report to `err` (and options.report_path). On bad input, or without rows for
// the week asked, it writes only a message to `err`, and no file is created or changed. Every
// line it writes to `err`, and the report's file, is made terminal-safe first
// (platform/core/standard_error.hpp): the files' names and cells never command the terminal.
// Returns the exit status.
int RunCapture(const CaptureOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err);

// The same, standard input being std::cin.
int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tabulon::capture
