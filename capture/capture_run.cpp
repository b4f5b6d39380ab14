// The run: the league first, then the statistics, the match and the checks; everything is
// written only once all of it is known to be good.
#include "capture/capture_run.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "capture/capture_error.hpp"
#include "capture/download_file.hpp"
#include "capture/every_player.hpp"
#include "capture/franchises.hpp"
#include "capture/league_match.hpp"
#include "capture/league_roster.hpp"
#include "capture/output_file.hpp"
#include "capture/player_register.hpp"
#include "capture/preflight_report.hpp"
#include "capture/week_checks.hpp"

namespace tabulon::capture {
namespace {

constexpr char kProgram[] = "tabulon-capture: ";
constexpr char kHere[] = ".";

// The run ends here without writing anything, with a message of its own and a status.
struct Refusal {
  std::string message;
  int status;
};

// What the league gives the run, read before the statistics.
struct LeagueInput {
  League league;
  std::vector<Link> links;
  std::vector<Confirmed> confirmed;
  std::string register_path;   // absolute
  std::string register_shown;  // as the report names it
};

std::string Shown(const std::string& path) {
  return path == kStandardInput ? std::string("standard input") : path;
}

std::string FilesNamed(const std::vector<std::string>& paths) {
  std::string text;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += i + 1 == paths.size() ? " and " : ", ";
    text += Shown(paths[i]);
  }
  return text;
}

bool ReadOne(SeasonReader& reader, std::istream& in, const std::string& shown) {
  try {
    return reader.Read(in);
  } catch (const std::runtime_error& error) {
    throw CaptureError(shown + ": " + error.what());
  }
}

// Reads the files in turn into one season's sums; a file that is not UTF-8 is named in a
// warning.
SeasonTotals ReadStatistics(const std::vector<std::string>& paths, const SeasonFilter& filter,
                            std::istream& standard_input, std::vector<std::string>& warnings) {
  if (std::count(paths.begin(), paths.end(), kStandardInput) > 1) {
    throw CaptureError("standard input (-) can be read only once");
  }
  SeasonReader reader(filter);
  for (const std::string& path : paths) {
    bool utf8 = true;
    if (path == kStandardInput) {
      utf8 = ReadOne(reader, standard_input, Shown(path));
    } else {
      std::error_code ignored;
      if (std::filesystem::is_directory(path, ignored)) {
        throw CaptureError(path + " is a directory");
      }
      std::ifstream in(path, std::ios::binary);
      if (!in) throw CaptureError("cannot open " + path + ": " + std::strerror(errno));
      utf8 = ReadOne(reader, in, path);
    }
    if (!utf8) warnings.push_back(Shown(path) + " is not UTF-8 text: read as Windows-1252");
  }
  return reader.Finish();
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

LeagueInput ReadLeagueInput(const std::string& dir,
                            const std::vector<Confirmation>& confirmations) {
  LeagueInput input;
  input.league = ReadLeague(dir);
  const std::string absolute = Absolute(dir);
  input.links = ReadRegister(absolute);
  input.register_path = (std::filesystem::path(absolute) / kRegisterFile).string();
  input.register_shown =
      dir == kHere ? kRegisterFile : (std::filesystem::path(dir) / kRegisterFile).string();
  input.confirmed = ResolveConfirmations(confirmations, input.league.roster);
  return input;
}

// A --confirm must name a player the summed rows hold.
void CheckConfirmedPlayers(const std::vector<Confirmed>& confirmed, const SeasonTotals& totals,
                           const SeasonFilter& filter) {
  for (const Confirmed& confirmation : confirmed) {
    const bool held =
        std::any_of(totals.players.begin(), totals.players.end(),
                    [&](const CsvPlayer& player) { return player.id == confirmation.player_id; });
    if (!held) {
      throw CaptureError("--confirm \"" + confirmation.option + "\": no player " +
                         confirmation.player_id + " has rows in weeks 1 to " +
                         std::to_string(filter.week) + " of the files");
    }
  }
}

// What the run will write, all of it made before anything is written.
class Capture {
 public:
  Capture(const CaptureOptions& options, std::istream& in) : options_(options), in_(in) {}

  // Reads and checks everything; nothing is written yet.
  std::optional<Refusal> Prepare();
  // Writes the download file and the register; returns the exit status.
  int Write(std::ostream& out, std::ostream& err);
  // What the run has to warn of so far.
  const std::vector<std::string>& Warnings() const { return heading_.warnings; }

 private:
  void Checks();

  const CaptureOptions& options_;
  std::istream& in_;
  std::optional<LeagueInput> league_;
  SeasonTotals totals_;
  ReportHeading heading_;
  bool attention_ = false;  // something in the report for the commissioner to look at
  std::optional<LeagueMatch> match_;
  std::optional<EveryPlayer> every_;
  std::vector<Decrease> decreases_;
};

std::optional<Refusal> Capture::Prepare() {
  const Franchises franchises = FranchisesFor(options_);
  std::vector<Confirmation> confirmations;
  for (const std::string& option : options_.confirmations) {
    confirmations.push_back(ParseConfirmation(option));
  }
  // The league first: a wrong --league or --confirm is told before a long file is read.
  if (const std::optional<std::string> dir = LeagueDirectory(options_)) {
    league_ = ReadLeagueInput(*dir, confirmations);
  } else if (!confirmations.empty()) {
    throw CaptureError("--confirm needs a league (--league DIR)");
  }
  const std::vector<std::string> paths =
      options_.fetch_statistics ? std::vector{options_.fetch_statistics()} : options_.csv_paths;
  totals_ = ReadStatistics(paths, options_.filter, in_, heading_.warnings);
  heading_.week = options_.filter.week;
  heading_.season = totals_.season;
  if (const auto missing = MissingWeek(totals_, options_.filter, FilesNamed(paths))) {
    return Refusal{*missing + "; nothing was written", kNoRowsForWeek};
  }
  if (league_) {
    CheckConfirmedPlayers(league_->confirmed, totals_, options_.filter);
    match_ = MatchLeague(league_->league.roster, totals_, franchises, league_->links,
                         league_->confirmed);
  } else {
    every_ = EveryPlayerLines(totals_, franchises);
  }
  Checks();
  return std::nullopt;
}

void Capture::Checks() {
  std::vector<std::optional<std::string>> warnings = {WeekNotOver(totals_, options_.filter),
                                                      SectionsNotRead(totals_)};
  if (league_) {
    const std::optional<std::string> not_ahead =
        WeekNotAhead(options_.filter.week, league_->league.stored_week);
    warnings.push_back(not_ahead);
    // Only then: in a week ahead of the league's a season total goes down with yards lost.
    if (not_ahead) decreases_ = TotalsGoingDown(*match_, league_->league.roster);
    attention_ = match_->starters_found < match_->starters || match_->to_confirm > 0;
  }
  for (const std::optional<std::string>& warning : warnings) {
    if (!warning) continue;
    heading_.warnings.push_back(*warning);
    attention_ = true;
  }
}

int Capture::Write(std::ostream& out, std::ostream& err) {
  const std::string download = FormatDownload(match_ ? match_->lines : every_->lines);
  const std::string& output_path = options_.output_path;
  const std::string& report_path = options_.report_path;
  if (output_path.empty()) {
    out << download << std::flush;
    if (!out) throw CaptureError("cannot write the download file to standard output");
  } else {
    WriteWholeFile(output_path, download);
  }
  std::string report;
  if (match_) {
    std::optional<std::string> register_failure;
    if (match_->register_changed) {
      try {
        WriteWholeFile(league_->register_path, FormatRegister(match_->links));
      } catch (const CaptureError& error) {
        register_failure = error.what();
        attention_ = true;
      }
    }
    report = LeagueReport(heading_, *match_, league_->league.roster, totals_, decreases_,
                          league_->register_shown, register_failure);
  } else {
    report = EveryPlayerReport(heading_, *every_);
  }
  err << report;
  if (!report_path.empty()) WriteWholeFile(report_path, report);
  return attention_ ? kNeedsAttention : kEveryStarterFound;
}

}  // namespace

int RunCapture(const CaptureOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err) {
  try {
    // Where the files go is settled before the league is read from its own directory.
    const CaptureOptions absolute = [&] {
      CaptureOptions copy = options;
      copy.output_path = Absolute(options.output_path);
      copy.report_path = Absolute(options.report_path);
      return copy;
    }();
    Capture capture(absolute, in);
    if (const std::optional<Refusal> refusal = capture.Prepare()) {
      for (const std::string& warning : capture.Warnings()) {
        err << kProgram << "warning: " << warning << "\n";
      }
      err << kProgram << refusal->message << "\n";
      return refusal->status;
    }
    return capture.Write(out, err);
  } catch (const CaptureError& error) {
    err << kProgram << error.what() << "\n";
    return kBadInput;
  }
}

int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err) {
  return RunCapture(options, std::cin, out, err);
}

}  // namespace tabulon::capture
