// The run: read, match, format, then write everything only once all of it is known to be good.
#include "capture/capture_run.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "capture/capture_error.hpp"
#include "capture/download_file.hpp"
#include "capture/every_player.hpp"
#include "capture/franchises.hpp"
#include "capture/league_match.hpp"
#include "capture/league_roster.hpp"
#include "capture/output_file.hpp"
#include "capture/preflight_report.hpp"

namespace tabulon::capture {
namespace {

constexpr char kProgram[] = "tabulon-capture: ";
constexpr char kHere[] = ".";

// What the run will write, all of it made before anything is written.
struct Outcome {
  std::string download;
  std::string report;
  int status = kEveryStarterFound;
};

SeasonTotals ReadStatistics(const std::string& path, const SeasonFilter& filter) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw CaptureError(path + " is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CaptureError("cannot open " + path + ": " + std::strerror(errno));
  try {
    return ReadSeasonTotals(in, filter);
  } catch (const std::runtime_error& error) {
    throw CaptureError(path + ": " + error.what());
  }
}

Franchises FranchisesFor(const CaptureOptions& options) {
  Franchises franchises;
  for (const auto& [abbreviation, team] : options.teams) franchises.Map(abbreviation, team);
  return franchises;
}

// The league named, or the current directory when it holds one, or none.
std::optional<std::string> LeagueDirectory(const CaptureOptions& options) {
  if (!options.league_dir.empty()) return options.league_dir;
  if (HoldsLeague(kHere)) return std::string(kHere);
  return std::nullopt;
}

// Paths given relative to where the user stands stay right while the league is read from its
// own directory.
std::string Absolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) throw CaptureError("cannot find where " + path + " is: " + error.message());
  return absolute.string();
}

void WarnAboutWeeks(const SeasonTotals& totals, const SeasonFilter& filter, std::ostream& err) {
  if (totals.counted_rows == 0) {
    err << kProgram << "warning: no rows of weeks 1 to " << filter.week << " to sum\n";
  } else if (totals.last_week < filter.week) {
    err << kProgram << "warning: the file has no rows for week " << filter.week
        << "; its last week is " << totals.last_week << "\n";
  }
}

Outcome Capture(const CaptureOptions& options, std::ostream& err) {
  const Franchises franchises = FranchisesFor(options);
  const SeasonTotals totals = ReadStatistics(options.csv_path, options.filter);
  WarnAboutWeeks(totals, options.filter, err);
  const ReportHeading heading{options.filter.week, totals.season};
  Outcome outcome;
  if (const std::optional<std::string> league = LeagueDirectory(options)) {
    const std::vector<RosterPlayer> roster = ReadLeague(*league).roster;
    const LeagueMatch match = MatchLeague(roster, totals, franchises);
    outcome.download = FormatDownload(match.lines);
    outcome.report = LeagueReport(heading, match, roster);
    if (match.starters_found < match.starters) outcome.status = kStartersMissing;
  } else {
    const EveryPlayer every = EveryPlayerLines(totals, franchises);
    outcome.download = FormatDownload(every.lines);
    outcome.report = EveryPlayerReport(heading, every);
  }
  return outcome;
}

}  // namespace

int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err) {
  try {
    const std::string output_path = Absolute(options.output_path);
    const std::string report_path = Absolute(options.report_path);
    const Outcome outcome = Capture(options, err);
    if (output_path.empty()) {
      out << outcome.download << std::flush;
      if (!out) throw CaptureError("cannot write the download file to standard output");
    } else {
      WriteWholeFile(output_path, outcome.download);
    }
    err << outcome.report;
    if (!report_path.empty()) WriteWholeFile(report_path, outcome.report);
    return outcome.status;
  } catch (const CaptureError& error) {
    err << kProgram << error.what() << "\n";
    return kBadInput;
  }
}

}  // namespace tabulon::capture
