// Tabulon's entry point: arguments, the terminal, one run, and what the run asked for at its end.
#include <getopt.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/program_start.hpp"
#include "platform/core/signals.hpp"
#include "platform/core/standard_error.hpp"
#include "platform/core/text.hpp"
#include "platform/core/version.hpp"
#include "platform/printer/cups_printer.hpp"
#include "platform/terminal/terminal_factory.hpp"
#include "program/apply.hpp"
#include "program/context.hpp"
#include "program/run.hpp"
#include "update/core/undo.hpp"
#include "update/core/update_plan.hpp"

namespace {

using tabulon::SayOnStandardError;

constexpr const char* kUsage =
    "Usage: tabulon [DOWNLOAD-FILE]\n"
    "       tabulon --apply FILE [--week N] [--report FILE] [--replace]\n"
    "               [--same-file] [--skip-weeks] [--new-season]\n"
    "       tabulon --undo | --help | --version\n"
    "\n"
    "Tabulon brings the player statistics of a Benchboss Fantasy Football league up\n"
    "to date from this week's download file. Start it in the directory that holds\n"
    "the league's files (owners.dta, config.dta and the team files). A DOWNLOAD-FILE\n"
    "given here fills the file prompt. tabulon-capture(1) makes the download file\n"
    "from a weekly NFL player statistics CSV file and stamps it with its week. A file\n"
    "for a week the league has taken corrects that week: each player's figures change\n"
    "by what the file changes. See tabulon(1).\n"
    "\n"
    "  --apply FILE   apply FILE with no screen (for scripts and cron jobs); the\n"
    "                 starters not updated are listed in the report\n"
    "  --week N       the week of play FILE is for (1-22); by default the week its\n"
    "                 stamp names (a file without a stamp needs it)\n"
    "  --report FILE  write the problem players report to FILE (problem.prn)\n"
    "  --replace      apply FILE as a correction of its week, the league's week or\n"
    "                 an older one, when FILE does not say it is a correction\n"
    "  --same-file    apply FILE for its week even when it is the very file of\n"
    "                 another week's update (no rostered player played)\n"
    "  --skip-weeks   apply FILE even when its week is past the league's next week\n"
    "  --new-season   apply FILE even when its stamp names another season than the\n"
    "                 league's updates: it begins that season\n"
    "  --undo         put the league back as it was before its last update or\n"
    "                 correction\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 done; 1 the league left as it was (or, with --apply, the report\n"
    "not written), the reason on standard error; 2 a bad command line, or --apply\n"
    "without --week for a file without a stamp; 128+N ended by signal N, the league\n"
    "put back.\n";

// What a bad command line is answered with, after the line that names the fault.
constexpr const char* kTryHelp = "Try 'tabulon --help'.";

// The program and its version, as --version and a crash report name them.
std::string ProgramVersion() { return "tabulon " + std::string(tabulon::kVersion); }

// Text for the user on standard output. Written with stdio: the C++ streams would cost every
// start their initialisation and about a megabyte of memory, for a few lines at the end. Lines
// for standard error go through SayOnStandardError, which makes them safe for the terminal.
void Say(const std::string& text) { std::fputs(text.c_str(), stdout); }

enum class Mode { kUpdate, kApply, kUndo, kHelp, kVersion, kBadArguments };

struct CommandLine {
  Mode mode = Mode::kUpdate;
  std::string download{};  // the download file named for the update's file prompt, or to apply
  std::string week{};      // --week as given
  std::string report{};    // --report as given
  bool replace = false;
  bool same_file = false;
  bool skip_weeks = false;
  bool new_season = false;
};

// The words for an option getopt_long refused in `word`: a long one as typed, a short one by
// its letter alone (optopt), not by the cluster it came in.
std::string BadOption(std::string_view word) {
  if (word.starts_with("--")) {
    const std::string_view name = word.substr(0, word.find('='));
    // A known long option refuses only a value it does not take.
    if (optopt != 0) return "option '" + std::string(name) + "' takes no value";
    return "unknown option '" + std::string(word) + "'";
  }
  return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
}

CommandLine BadArguments(const std::string& why) {
  SayOnStandardError("tabulon: " + why);
  return {Mode::kBadArguments};
}

// The options that go with --apply only, given without it; a week given that is none.
CommandLine CheckApplyOptions(CommandLine line, bool week_given, bool report_given) {
  if (line.mode == Mode::kApply) {
    if (week_given && !tabulon::IsWeekOfPlay(line.week)) {
      return BadArguments("--week takes a week of play, " +
                          std::to_string(tabulon::kFirstWeekOfPlay) + " to " +
                          std::to_string(tabulon::kLastWeekOfPlay) + ", not '" + line.week + "'");
    }
    return line;
  }
  if (line.mode == Mode::kHelp || line.mode == Mode::kVersion) return line;
  if (week_given) return BadArguments("--week goes with --apply");
  if (report_given) return BadArguments("--report goes with --apply");
  if (line.replace) return BadArguments("--replace goes with --apply");
  if (line.same_file) return BadArguments("--same-file goes with --apply");
  if (line.skip_weeks) return BadArguments("--skip-weeks goes with --apply");
  if (line.new_season) return BadArguments("--new-season goes with --apply");
  return line;
}

CommandLine ReadCommandLine(int argc, char** argv) {
  enum { kApply = 256, kWeek, kReport, kReplace, kSameFile, kSkipWeeks, kNewSeason };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"undo", no_argument, nullptr, 'u'},
      {"apply", required_argument, nullptr, kApply},
      {"week", required_argument, nullptr, kWeek},
      {"report", required_argument, nullptr, kReport},
      {"replace", no_argument, nullptr, kReplace},
      {"same-file", no_argument, nullptr, kSameFile},
      {"skip-weeks", no_argument, nullptr, kSkipWeeks},
      {"new-season", no_argument, nullptr, kNewSeason},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // our own words for a bad argument
  CommandLine line;
  struct {
    bool help = false;
    bool version = false;
    bool undo = false;
    bool apply = false;
    bool week = false;
    bool report = false;
  } given;
  // "+": options stop at the first other argument, so the word being read is always
  // argv[optind] when the call begins, even inside a cluster of letters such as -hx.
  for (int word = optind, c = 0; (c = getopt_long(argc, argv, "+hV", kOptions, nullptr)) != -1;
       word = optind) {
    switch (c) {
      case 'h': given.help = true; break;
      case 'V': given.version = true; break;
      case 'u': given.undo = true; break;
      case kApply:
        given.apply = true;
        line.download = optarg;
        break;
      case kWeek:
        given.week = true;
        line.week = optarg;
        break;
      case kReport:
        given.report = true;
        line.report = optarg;
        break;
      case kReplace: line.replace = true; break;
      case kSameFile: line.same_file = true; break;
      case kSkipWeeks: line.skip_weeks = true; break;
      case kNewSeason: line.new_season = true; break;
      default:
        // A known option that takes a value and was given none.
        if (optopt == kApply || optopt == kWeek || optopt == kReport) {
          return BadArguments("option '" + std::string(argv[word]) + "' needs a value");
        }
        return BadArguments(BadOption(argv[word]));
    }
  }
  if (given.apply && given.undo && !given.help && !given.version) {
    return BadArguments("--apply and --undo go apart");
  }
  line.mode = given.help      ? Mode::kHelp
              : given.version ? Mode::kVersion
              : given.apply   ? Mode::kApply
              : given.undo    ? Mode::kUndo
                              : Mode::kUpdate;
  // One download file, for an update only: what a shell's completion typed for the prompt.
  if (line.mode == Mode::kUpdate && optind < argc) line.download = argv[optind++];
  if (optind < argc) {
    return BadArguments("unexpected argument '" + std::string(argv[optind]) + "'");
  }
  return CheckApplyOptions(std::move(line), given.week, given.report);
}

int RunInTerminal(const CommandLine& line) {
  using namespace tabulon;
  RunOutcome outcome;
  {
    std::unique_ptr<Terminal> terminal;
    try {
      terminal = OpenTerminal();
    } catch (const std::exception& error) {
      SayOnStandardError("tabulon: " + std::string(error.what()));
      return 1;
    }
    Console console(*terminal);
    ProgramContext context(console);
    context.open_printer = OpenSystemPrinter;
    context.download_name = line.download;
    outcome = line.mode == Mode::kUndo ? RunUndo(context) : RunTabulon(context);
  }  // the terminal is given back here, before anything is printed or started

  for (const std::string& warning : outcome.warnings) SayOnStandardError(warning);
  if (!outcome.applied.empty()) SayOnStandardError(outcome.applied);
  for (const std::string& untouched : outcome.untouched) SayOnStandardError(untouched);
  if (!outcome.message.empty()) SayOnStandardError(outcome.message);
  if (outcome.game) {
    try {
      ReplaceProcess(*outcome.game);
    } catch (const TrappedFailure& failure) {
      SayOnStandardError("tabulon: cannot start " + outcome.game->path + " (error " +
                         std::to_string(failure.Number()) + ")");
      return 1;
    }
  }
  return outcome.status;
}

// Undo needs no screen to say that there is nothing to undo.
bool ReadyToUndo() {
  if (tabulon::HasSomethingToUndo(tabulon::LeagueJournal())) return true;
  SayOnStandardError(
      "tabulon: nothing to undo: no update of the league in this directory is recorded in " +
      std::string(tabulon::kJournalDirectory) + "/");
  return false;
}

// The update with no screen: no terminal is opened, and an ending signal puts the league back
// between two records as it does on the screen.
int ApplyInScript(const CommandLine& line) {
  using namespace tabulon;
  SignalHandlers signals(-1);  // no terminal whose modes to keep
  ApplyRequest request;
  request.download = line.download;
  // No week given: the one the file's stamp names.
  request.week = line.week.empty() ? 0.0f : NumericValue(Trim(line.week));
  if (!line.report.empty()) request.report = line.report;
  request.replace = line.replace;
  request.same_file = line.same_file;
  request.skip_weeks = line.skip_weeks;
  request.new_season = line.new_season;
  const RunOutcome outcome = ApplyWithoutScreen(request);
  for (const std::string& recovered : outcome.recovered) SayOnStandardError(recovered);
  for (const std::string& warning : outcome.warnings) SayOnStandardError(warning);
  if (!outcome.applied.empty()) SayOnStandardError(outcome.applied);
  for (const std::string& untouched : outcome.untouched) SayOnStandardError(untouched);
  if (!outcome.message.empty()) SayOnStandardError(outcome.message);
  // A week the command line left out and the file does not say is a bad command line.
  if (outcome.status == 2) SayOnStandardError(kTryHelp);
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  // The user's character set decides what standard error may show as it is (and, later, how
  // the screen's glyphs are drawn).
  std::setlocale(LC_CTYPE, "");
  tabulon::NameInCrashReports(ProgramVersion());
  const CommandLine line = ReadCommandLine(argc, argv);
  const Mode mode = line.mode;
  if (mode == Mode::kHelp) Say(kUsage);
  if (mode == Mode::kVersion) Say(ProgramVersion() + "\n");
  if (mode == Mode::kHelp || mode == Mode::kVersion) return 0;
  if (mode == Mode::kBadArguments) {
    SayOnStandardError(kTryHelp);
    return 2;
  }
  try {
    if (mode == Mode::kUndo && !ReadyToUndo()) return 1;
    if (mode == Mode::kApply) return ApplyInScript(line);
    return RunInTerminal(line);
  } catch (const std::exception& error) {
    SayOnStandardError("tabulon: " + std::string(error.what()));
  } catch (...) {
    SayOnStandardError("tabulon: unexpected failure");
  }
  return 1;
}
