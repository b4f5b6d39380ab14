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

#include "capture/matching/every_player.hpp"
#include "capture/matching/franchises.hpp"
#include "capture/matching/league_match.hpp"
#include "capture/matching/league_roster.hpp"
#include "capture/matching/player_register.hpp"
#include "capture/matching/reconciliation.hpp"
#include "capture/preflight_report.hpp"
#include "capture/reading/capture_error.hpp"
#include "capture/week_checks.hpp"
#include "capture/writing/corrections.hpp"
#include "capture/writing/download_file.hpp"
#include "capture/writing/output_file.hpp"
#include "platform/core/standard_error.hpp"

namespace tabulon::capture {
namespace {

constexpr char kProgram[] = "tabulon-capture: ";
constexpr char kHere[] = ".";
constexpr char kCorrectionName[] = "-CORRECTION";
constexpr char kDefaultExtension[] = ".CAP";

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
  std::string dir;             // absolute
};

// A message of several lines (what failed, then what to do instead), each line said as the
// program's own.
void SayLinesOn(std::ostream& err, std::string_view message) {
  for (std::size_t start = 0; start <= message.size();) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    SayOn(err, kProgram + std::string(message.substr(start, end - start)));
    start = end + 1;
  }
}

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

// The path without its "." parts, which name nothing and only clutter a message (".../league/./
// tabulon-players.csv"). ".." is kept: past a link it does not lead where the text says.
std::filesystem::path WithoutDots(const std::filesystem::path& path) {
  std::filesystem::path kept;
  for (const std::filesystem::path& part : path) {
    if (part != ".") kept /= part;
  }
  return kept.empty() ? path : kept;
}

// Paths given relative to where the user stands stay right while the league is read from its
// own directory.
std::string Absolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) throw CaptureError("cannot find where " + path + " is: " + error.message());
  return WithoutDots(absolute).string();
}

LeagueInput ReadLeagueInput(const std::string& dir,
                            const std::vector<Confirmation>& confirmations) {
  LeagueInput input;
  RefuseLeagueInUse(dir);  // before its files are read, which may be half-written
  input.league = ReadLeague(dir);
  const std::string absolute = Absolute(dir);
  input.dir = absolute;
  RefuseUnfinishedUpdate(absolute);
  input.links = ReadRegister(absolute);
  input.register_path = (std::filesystem::path(absolute) / kRegisterFile).string();
  input.register_shown = WithoutDots(std::filesystem::path(dir) / kRegisterFile).string();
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

// Where the corrections of earlier weeks go: beside the week's file, under the week's number
// and its extension (.CAP when it has none), or in the current directory when the week's file
// goes to standard output.
struct CorrectionFile {
  std::string path;   // absolute
  std::string shown;  // as the report and its commands name it
};

CorrectionFile CorrectionFileOf(int week, const std::string& output_path,
                                const std::string& output_shown) {
  namespace fs = std::filesystem;
  const fs::path output(output_path);
  const std::string extension = output_path.empty() || !output.has_extension()
                                    ? kDefaultExtension
                                    : output.extension().string();
  const std::string name = "WEEK" + std::to_string(week) + kCorrectionName + extension;
  if (output_path.empty()) return {Absolute(name), name};
  const fs::path shown = fs::path(output_shown).parent_path() / name;
  return {(output.parent_path() / name).string(), shown.string()};
}

// The week --week next stands for: the one after the league's stored week.
int NextWeek(const std::optional<LeagueInput>& league) {
  if (!league) {
    throw CaptureError(
        "--week next needs a league: the current directory holds no owners.dta (--league DIR "
        "names the league's directory)");
  }
  const int stored_week = StoredWeek(league->league);
  if (stored_week >= kLastWeek) {
    throw CaptureError("--week next: the league has taken week " + std::to_string(stored_week) +
                       ", the last week of play; there is no next week");
  }
  return stored_week + 1;
}

// What the run will write, all of it made before anything is written.
class Capture {
 public:
  Capture(const CaptureOptions& options, const std::string& output_shown, std::istream& in)
      : options_(options), output_shown_(output_shown), in_(in) {}

  // Reads and checks everything; nothing is written yet.
  std::optional<Refusal> Prepare();
  // Writes the correction files, the download file and the register; returns the exit status.
  int Write(std::ostream& out, std::ostream& err);
  // What the run has to warn of so far.
  const std::vector<std::string>& Warnings() const { return heading_.warnings; }

 private:
  void MatchTheLeague(const Franchises& franchises);
  void ReadTheHistory();
  void Checks();
  void LeagueChecks();
  void Warn(const std::optional<std::string>& warning);
  std::string Report(const std::optional<std::string>& register_failure) const;

  CaptureOptions options_;          // a copy: --week next is settled in it once the league is read
  const std::string output_shown_;  // the week's file as the user named it
  std::istream& in_;
  std::optional<LeagueInput> league_;
  SeasonTotals totals_;
  ReportHeading heading_;
  bool attention_ = false;  // something in the report for the commissioner to look at
  bool not_yet_ = false;    // the file is not to be applied yet
  std::optional<HistoryRead> history_;
  LeagueFigures figures_;
  std::optional<LeagueMatch> match_;
  std::optional<CorrectionPlan> plan_;
  std::vector<CorrectionFile> correction_files_;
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
  if (options_.next_week) options_.filter.week = NextWeek(league_);
  const std::vector<std::string> paths =
      options_.fetch_statistics ? std::vector{options_.fetch_statistics(options_.filter.week)}
                                : options_.csv_paths;
  SeasonFilter filter = options_.filter;
  // A league's figures are compared week by week with what it took.
  filter.by_week = league_.has_value();
  totals_ = ReadStatistics(paths, filter, in_, heading_.warnings);
  heading_.week = options_.filter.week;
  heading_.season = totals_.season;
  if (const auto missing = MissingWeek(totals_, options_.filter, FilesNamed(paths))) {
    return Refusal{*missing + "; nothing was written", kNoRowsForWeek};
  }
  if (league_) {
    CheckConfirmedPlayers(league_->confirmed, totals_, options_.filter);
    MatchTheLeague(franchises);
  } else {
    every_ = EveryPlayerLines(totals_, franchises);
  }
  Checks();
  return std::nullopt;
}

// The history is read once the season is known: only that season's updates are its history.
void Capture::ReadTheHistory() {
  if (StoredWeek(league_->league) == 0) return;
  history_ = ReadHistory(league_->dir, league_->league, totals_.season);
  if (history_->unreadable) {
    Warn("the league's journal cannot be read (" + *history_->unreadable +
         "): the figures are not checked against the weeks it took, nor corrected");
  }
}

void Capture::MatchTheLeague(const Franchises& franchises) {
  ReadTheHistory();
  const LeagueHistory* history = history_ && history_->history ? &*history_->history : nullptr;
  figures_ = LeagueFiguresFor(league_->league, history, options_.filter.week);
  match_ = MatchLeague(league_->league.roster, totals_, franchises, league_->links,
                       league_->confirmed, figures_);
  plan_ = PlanCorrections({league_->league, totals_, *match_, history, options_.filter.week,
                           options_.filter.postseason});
  for (const WeekCorrection& file : plan_->files) {
    correction_files_.push_back(CorrectionFileOf(file.week, options_.output_path, output_shown_));
    if (correction_files_.back().path == options_.output_path) {
      throw CaptureError("-o names " + output_shown_ + ", where the correction of week " +
                         std::to_string(file.week) + " is written; name the week's file otherwise");
    }
  }
}

void Capture::Warn(const std::optional<std::string>& warning) {
  if (!warning) return;
  heading_.warnings.push_back(*warning);
  attention_ = true;
}

void Capture::Checks() {
  if (const std::optional<std::string> not_over = WeekNotOver(totals_, options_.filter)) {
    heading_.warnings.push_back(*not_over);
    not_yet_ = true;
  }
  Warn(SectionsNotRead(totals_));
  if (league_) LeagueChecks();
}

void Capture::LeagueChecks() {
  const int week = options_.filter.week;
  const int stored_week = StoredWeek(league_->league);
  Warn(WeekAgainstLeague(week, stored_week));
  const bool history = history_ && history_->history;
  if (week <= stored_week && history && !history_->history->Holds(week)) {
    Warn("the league's journal holds no update of week " + std::to_string(week) +
         ": Tabulon cannot apply a correction of it");
  }
  if (week > stored_week && !plan_->unexplained.empty() && history_ && !history_->unreadable &&
      !history_->history->Holds(stored_week)) {
    heading_.notes.push_back(
        "the league's journal holds no update of week " + std::to_string(stored_week) +
        ", so a correction of a week it took cannot be made; a change since goes into week " +
        std::to_string(week) + "'s figures, and is listed");
  }
  if (week > stored_week) decreases_ = TotalsGoingDown(*match_, totals_, *plan_, stored_week);
  const bool noted =
      std::any_of(match_->findings.begin(), match_->findings.end(),
                  [](const Finding& finding) { return finding.problem != Problem::kOtherTeam; });
  attention_ = attention_ || noted || !decreases_.empty() || !plan_->unexplained.empty();
  not_yet_ = not_yet_ || !plan_->files.empty();
}

std::string Capture::Report(const std::optional<std::string>& register_failure) const {
  if (!match_) return EveryPlayerReport(heading_, *every_);
  std::vector<std::string> shown;
  for (const CorrectionFile& file : correction_files_) shown.push_back(file.shown);
  return LeagueReport(
      heading_, LeagueOutcome{*match_, league_->league.roster, totals_, figures_.week, decreases_,
                              *plan_, shown, options_.output_path.empty() ? "" : output_shown_,
                              league_->register_shown, register_failure});
}

int Capture::Write(std::ostream& out, std::ostream& err) {
  // The corrections first: the week's file is of no use without them.
  for (std::size_t i = 0; plan_ && i < plan_->files.size(); ++i) {
    WriteWholeFile(correction_files_[i].path, plan_->files[i].text);
  }
  const DownloadStamp stamp =
      plan_ ? plan_->stamp
            : StampOf(totals_.season, options_.filter.week, options_.filter.postseason);
  const std::string download = FormatDownload(match_ ? match_->lines : every_->lines, stamp);
  const std::string& output_path = options_.output_path;
  if (output_path.empty()) {
    out << download << std::flush;
    if (!out) throw CaptureError("cannot write the download file to standard output");
  } else {
    WriteWholeFile(output_path, download);
  }
  std::optional<std::string> register_failure;
  if (match_ && match_->register_changed) {
    try {
      WriteWholeFile(league_->register_path, FormatRegister(match_->links));
    } catch (const CaptureError& error) {
      register_failure = error.what();
      attention_ = true;
    }
  }
  // Names and cells of the files, the register's lines and the league's names all reach the
  // report: on the terminal and in its file alike it holds no byte that could command a terminal.
  const std::string report = TerminalSafeLines(Report(register_failure));
  err << report;
  if (!options_.report_path.empty()) WriteWholeFile(options_.report_path, report);
  if (not_yet_) return kNotToApplyYet;
  return attention_ ? kNeedsAttention : kNothingToLookAt;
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
    Capture capture(absolute, options.output_path, in);
    if (const std::optional<Refusal> refusal = capture.Prepare()) {
      for (const std::string& warning : capture.Warnings()) {
        SayOn(err, kProgram + ("warning: " + warning));
      }
      SayOn(err, kProgram + refusal->message);
      return refusal->status;
    }
    return capture.Write(out, err);
  } catch (const CaptureError& error) {
    SayLinesOn(err, error.what());
    return kBadInput;
  }
}

int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err) {
  return RunCapture(options, std::cin, out, err);
}

}  // namespace tabulon::capture
