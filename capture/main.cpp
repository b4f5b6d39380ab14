// tabulon-capture: the command line, read with getopt_long, handed to RunCapture.
#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "capture/capture_run.hpp"
#include "capture/fetching/fetch.hpp"
#include "capture/fetching/fetch_cache.hpp"
#include "capture/matching/franchises.hpp"
#include "capture/reading/capture_error.hpp"
#include "platform/core/standard_error.hpp"
#include "platform/core/version.hpp"
#include "platform/net/url.hpp"

namespace {

using tabulon::capture::CaptureError;
using tabulon::capture::CaptureOptions;

// Printed as it stands by --help, and the only place the options are described to the user, so an
// option added to kOptions goes undescribed unless a line for it is added here too.
constexpr char kUsage[] =
    "Usage: tabulon-capture --week N|next [OPTION]... STATS.csv...\n"
    "  or:  tabulon-capture --fetch --season YEAR --week N|next [OPTION]...\n"
    "Writes the download file of week N for Tabulon from weekly player statistics files,\n"
    "with a line for every player of the league's rosters that the files hold.\n"
    "Several files make one season between them; - reads standard input.\n"
    "\n"
    "  --week N               sum weeks 1 to N (1-22) of the season\n"
    "  --week next            the week after the league's (its config.dta's week plus one)\n"
    "  --season YEAR          the season to read, when the files hold several\n"
    "  --postseason           count playoff rows as well as regular-season rows\n"
    "  --league DIR           the league's directory (default: the current directory,\n"
    "                         when it holds owners.dta; without a league, every player)\n"
    "  --confirm \"LAST,FIRST=PLAYER_ID\"\n"
    "                         the rostered player Tabulon indexes as LAST,FIRST is the\n"
    "                         files' PLAYER_ID (\"LAST,FIRST/NFL TEAM=PLAYER_ID\" where\n"
    "                         several NFL teams have a LAST,FIRST); kept in the league's\n"
    "                         tabulon-players.csv\n"
    "  -o, --output FILE      write the download file to FILE (default: standard output)\n"
    "      --report FILE      write the pre-flight report to FILE as well as to standard error\n"
    "      --team ABBR=TEAM NAME\n"
    "                         put the files' team ABBR in the block of TEAM NAME\n"
    "      --fetch            download the season's statistics file instead (kept in a\n"
    "                         cache, downloaded again only when the server has a newer one)\n"
    "      --url URL          fetch from URL instead of the open data's address\n"
    "  -h, --help             show this help and end\n"
    "  -V, --version          show the version and end\n"
    "\n"
    "The file's first line says its season and week. Weeks the league has taken that the\n"
    "files now give otherwise are written first as correction files beside it\n"
    "(WEEK3-CORRECTION.CAP), and the report says in which order to apply them.\n"
    "\n"
    "Exit status:\n"
    "  0  written, nothing in the report to look at\n"
    "  1  written, with something in the report to look at (starters not found, players\n"
    "     to confirm, figures that differ from the league's); safe to apply\n"
    "  2  bad input or options, nothing written\n"
    "  3  no rows for the week or season asked, nothing written\n"
    "  4  written, but not to be applied yet: the week's games are not all played, or\n"
    "     correction files are to be applied first\n";

// Numbering starts at 256 so that no long-only option's value can equal a short option's letter,
// or the '?' and ':' that getopt_long returns for a refused word. Each option is then one case in
// TakeOption.
enum LongOnly {
  kWeek = 256,
  kSeason,
  kPostseason,
  kLeague,
  kReport,
  kTeam,
  kConfirm,
  kFetch,
  kUrl
};

// The last entry, all nulls, ends the table for getopt_long. The entries for --output, --help and
// --version return the same values as -o, -h and -V, so each option has one case in TakeOption
// whichever way it is spelled.
constexpr option kOptions[] = {
    {"week", required_argument, nullptr, kWeek},
    {"season", required_argument, nullptr, kSeason},
    {"postseason", no_argument, nullptr, kPostseason},
    {"league", required_argument, nullptr, kLeague},
    {"output", required_argument, nullptr, 'o'},
    {"report", required_argument, nullptr, kReport},
    {"team", required_argument, nullptr, kTeam},
    {"confirm", required_argument, nullptr, kConfirm},
    {"fetch", no_argument, nullptr, kFetch},
    {"url", required_argument, nullptr, kUrl},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// `alternative` names a word the option takes besides the number ("next or ").
int WholeNumber(std::string_view text, std::string_view what, int lowest, int highest,
                std::string_view alternative = "") {
  // std::from_chars reads decimal digits with an optional '-', and no leading blank or '+'. The
  // end check refuses trailing text, and a number too large for int gives result_out_of_range. For
  // example, WholeNumber("20x", "--season", 1, 9999) stops at 'x' and throws: --season wants a
  // whole number from 1 to 9999, not "20x".
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
      value > highest) {
    throw CaptureError(std::string(what) + " wants " + std::string(alternative) +
                       "a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest) + ", not \"" + std::string(text) + "\"");
  }
  return value;
}

// What the command line asks for; `done` when it was --help or --version.
struct CommandLine {
  // week_given is needed because neither next_week nor filter.week shows whether --week was given
  // at all. The done flag is set by --help or --version; it makes ReadCommandLine return at once
  // and main exit with 0.
  CaptureOptions options;
  bool week_given = false;
  bool done = false;
  bool fetch = false;
  std::string url;  // with --fetch; empty: the season's file of the open data
};

// Compared exactly, so "NEXT" is not the word: it goes on to WholeNumber and is refused there.
constexpr std::string_view kNextWeek = "next";

void TakeWeek(std::string_view argument, CommandLine& line) {
  // A later --week replaces an earlier one only in part. "--week next --week 3" clears next_week
  // and sets week 3, but "--week 3 --week next" leaves filter.week at 3 with next_week set.
  line.week_given = true;
  line.options.next_week = argument == kNextWeek;
  if (line.options.next_week) return;
  line.options.filter.week = WholeNumber(argument, "--week", 1, tabulon::capture::kLastWeek,
                                         std::string(kNextWeek) + " or ");
}

// argument is getopt_long's optarg, which is null for options without a value; those cases never
// read it. --team and --confirm add to their lists, while every other option given twice keeps its
// last value. The default case is never reached by '?' or ':', because ReadCommandLine throws on
// them first.
void TakeOption(int option, const char* argument, CommandLine& line) {
  CaptureOptions& options = line.options;
  switch (option) {
    case kWeek: TakeWeek(argument, line); break;
    case kSeason: options.filter.season = WholeNumber(argument, "--season", 1, 9999); break;
    case kPostseason: options.filter.postseason = true; break;
    case kLeague: options.league_dir = argument; break;
    case 'o': options.output_path = argument; break;
    case kReport: options.report_path = argument; break;
    case kTeam: options.teams.push_back(tabulon::capture::SplitTeamOption(argument)); break;
    case kConfirm: options.confirmations.emplace_back(argument); break;
    case kFetch: line.fetch = true; break;
    case kUrl:
      // The address is checked when it is read, before it is kept, so it is looked at together
      // with the rest of the command line.
      tabulon::capture::RequireHttpsUrl(argument);
      line.url = argument;
      break;
    case 'h':
      std::cout << kUsage;
      line.done = true;
      break;
    case 'V':
      std::cout << "tabulon-capture " << tabulon::kVersion << "\n";
      line.done = true;
      break;
    default: break;
  }
}

// What getopt_long refused, in our words: its own would name the program by the path it was
// started with. The word refused is the last one taken, but for a letter inside a cluster.
std::string RefusedOption(int option, char** argv) {
  // argv[optind - 1] is the word getopt_long has just consumed. The name is cut at '=', so
  // "--week=x" is reported as "--week". For a word not starting with "--", the letter comes from
  // optopt, since a cluster such as "-xh" has not yet been stepped past.
  const std::string_view word = argv[optind - 1];
  const std::string name(word.substr(0, word.find('=')));
  if (!word.starts_with("--")) {
    const std::string letter = std::string("-") + static_cast<char>(optopt);
    return option == ':' ? "option '" + letter + "' needs a value"
                         : "unknown option '" + letter + "'";
  }
  if (option == ':') return "option '" + name + "' needs a value";
  // A known long option refuses only a value it does not take.
  if (optopt != 0) return "option '" + name + "' takes no value";
  return "unknown option '" + name + "'";
}

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine line;
  // opterr = 0 silences getopt_long's own messages, so that RefusedOption alone words every
  // refusal.
  opterr = 0;
  // ":" first: a missing value is told apart from an unknown option.
  for (int option; (option = getopt_long(argc, argv, ":o:hV", kOptions, nullptr)) != -1;) {
    if (option == '?' || option == ':') {
      throw CaptureError(RefusedOption(option, argv) + " (see tabulon-capture --help)");
    }
    TakeOption(option, optarg, line);
    // --help and --version end the reading at once, so nothing after them is checked, not even a
    // missing --week.
    if (line.done) return line;
  }
  // The words left from optind onward are the statistics files. By default, glibc's getopt_long
  // moves them after the options, so files may come before options on the command line.
  if (line.fetch) {
    if (optind != argc) throw CaptureError("with --fetch, give no statistics file (see --help)");
    if (!line.options.filter.season) throw CaptureError("--fetch needs --season YEAR");
  } else {
    if (!line.url.empty()) throw CaptureError("--url goes with --fetch (see --help)");
    if (optind == argc) throw CaptureError("give a statistics file (see --help)");
    // A "-" is kept as a path like any other.
    line.options.csv_paths.assign(argv + optind, argv + argc);
  }
  // Checked last, so mistakes about the files or --fetch are reported before a missing --week.
  if (!line.week_given) throw CaptureError("--week N is required (or --week next; see --help)");
  return line;
}

// A word of the command shown, quoted for the shell when it holds anything but the plain
// characters of a file name.
std::string ShellWord(const std::string& word) {
  // A word is plain only when it is non-empty and made of letters, digits and ._/-+, characters;
  // anything else is single-quoted. An embedded quote becomes '\'' (close, escaped quote, reopen),
  // so "Bob's dir" is shown as 'Bob'\''s dir', and an empty word is shown as ''.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("._/-+,").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What a failed fetch leaves the commissioner to do by hand: the same capture from the file
// downloaded in a browser (the address shown as every message shows it), with the options that
// decide what is written; --confirm and --team, when given, are to be given again.
std::string HandRoute(const CommandLine& line, const std::string& url, int week) {
  const CaptureOptions& options = line.options;
  // week is the number the fetch was called with, so a --week next run shows the week it came to,
  // not "next". --season, --report, --confirm and --team are left out.
  std::string command = "tabulon-capture --week " + std::to_string(week);
  if (options.filter.postseason) command += " --postseason";
  if (!options.league_dir.empty()) command += " --league " + ShellWord(options.league_dir);
  command += " " + tabulon::capture::ShownFileName(url);
  if (!options.output_path.empty()) command += " -o " + ShellWord(options.output_path);
  // The address is only shown, passed through RedactedUrl; the command names the file by what
  // ShownFileName gives for the address.
  return "download it from " + tabulon::RedactedUrl(url) + " and run: " + command;
}

// The cached copy of the season's file, brought up to date.
std::string FetchedFile(const CommandLine& line, int week) {
  // ReadCommandLine refuses --fetch without --season, so the season is there to read whenever
  // --url is not given.
  const std::string url =
      line.url.empty() ? tabulon::capture::SeasonFileUrl(*line.options.filter.season) : line.url;
  try {
    return tabulon::capture::FetchStatisticsFile(url, std::cerr);
  } catch (const CaptureError& error) {
    // Only a CaptureError is given the hand route. Any other exception, such as the
    // HttpsInterrupted that main catches, passes through unchanged.
    throw CaptureError(std::string(error.what()) + "\n" + HandRoute(line, url, week));
  }
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  try {
    // A refused command line is reported on one line, prefixed with the program's name, and ends
    // with kBadInput before anything is read or written.
    line = ReadCommandLine(argc, argv);
  } catch (const CaptureError& error) {
    tabulon::SayOnStandardError("tabulon-capture: " + std::string(error.what()));
    return tabulon::capture::kBadInput;
  }
  if (line.done) return 0;
  if (line.fetch) {
    // The lambda holds line by reference. line lives until main returns, so it outlives the whole
    // RunCapture call that may invoke it. Without --fetch, fetch_statistics is left empty and the
    // files named in csv_paths are read instead.
    line.options.fetch_statistics = [&line](int week) { return FetchedFile(line, week); };
  }
  try {
    return tabulon::capture::RunCapture(line.options, std::cout, std::cerr);
  } catch (const tabulon::HttpsInterrupted& interrupted) {
    tabulon::SayOnStandardError("tabulon-capture: the fetch was interrupted; nothing was kept");
    // This follows the shell's convention for a process ended by a signal: for example, SIGINT (2)
    // gives status 130.
    return 128 + interrupted.SignalNumber();
  }
}
