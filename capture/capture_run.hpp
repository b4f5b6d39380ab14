// One run of tabulon-capture, from the statistics file to the download file and the report,
// as main calls it and as the tests call it in-process.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "capture/season_totals.hpp"

namespace tabulon::capture {

// Exit statuses.
inline constexpr int kEveryStarterFound = 0;
inline constexpr int kStartersMissing = 1;  // the download was written all the same
inline constexpr int kBadInput = 2;         // nothing was written

struct CaptureOptions {
  std::string csv_path;
  SeasonFilter filter;
  std::string league_dir;   // empty: the current directory, when it holds a league
  std::string output_path;  // empty: standard output
  std::string report_path;  // empty: the report goes to standard error only
  std::vector<std::pair<std::string, std::string>> teams;  // --team ABBR=TEAM NAME, split
};

// Reads the statistics file and the league (if any), writes the download file to `out` or to
// options.output_path, and the report to `err` (and options.report_path). On bad input it
// writes only a message to `err`, and no file is created or changed. Returns the exit status.
int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tabulon::capture
