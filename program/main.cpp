// Tabulon's entry point: arguments, the terminal, one run, and what the run asked for at its end.
#include <getopt.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cups_printer.hpp"
#include "platform/errors.hpp"
#include "platform/program_start.hpp"
#include "platform/terminal_factory.hpp"
#include "platform/terminal_safe.hpp"
#include "platform/terminal_signals.hpp"
#include "platform/version.hpp"
#include "program/context.hpp"
#include "program/run.hpp"
#include "program/undo.hpp"

namespace {

using tabulon::SayOnStandardError;

constexpr const char* kUsage =
    "Usage: tabulon [DOWNLOAD-FILE]\n"
    "       tabulon --undo | --help | --version\n"
    "\n"
    "Tabulon brings the player statistics of a Benchboss Fantasy Football league up\n"
    "to date from this week's download file. Start it in the directory that holds\n"
    "the league's files (owners.dta, config.dta and the team files). A DOWNLOAD-FILE\n"
    "given here fills the file prompt. tabulon-capture(1) makes the download file\n"
    "from a weekly NFL player statistics CSV file. See tabulon(1).\n"
    "\n"
    "  --undo         put the league back as it was before its last update\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n";

// What a bad command line is answered with, after the line that names the fault.
constexpr const char* kTryHelp = "Try 'tabulon --help'.";

// The program and its version, as --version and a crash report name them.
std::string ProgramVersion() { return "tabulon " + std::string(tabulon::kVersion); }

// Text for the user on standard output. Written with stdio: the C++ streams would cost every
// start their initialisation and about a megabyte of memory, for a few lines at the end. Lines
// for standard error go through SayOnStandardError, which makes them safe for the terminal.
void Say(const std::string& text) { std::fputs(text.c_str(), stdout); }

enum class Mode { kUpdate, kUndo, kHelp, kVersion, kBadArguments };

struct CommandLine {
  Mode mode = Mode::kUpdate;
  std::string download;  // the download file named for the update's file prompt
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

CommandLine ReadCommandLine(int argc, char** argv) {
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"undo", no_argument, nullptr, 'u'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // our own words for a bad argument
  CommandLine line;
  Mode& mode = line.mode;
  // "+": options stop at the first other argument, so the word being read is always
  // argv[optind] when the call begins, even inside a cluster of letters such as -hx.
  for (int word = optind, c = 0; (c = getopt_long(argc, argv, "+hV", kOptions, nullptr)) != -1;
       word = optind) {
    if (c == 'h') mode = Mode::kHelp;
    if (c == 'V' && mode != Mode::kHelp) mode = Mode::kVersion;
    if (c == 'u' && mode == Mode::kUpdate) mode = Mode::kUndo;
    if (c == '?') {
      SayOnStandardError("tabulon: " + BadOption(argv[word]));
      return {Mode::kBadArguments, ""};
    }
  }
  // One download file, for an update only: what a shell's completion typed for the prompt.
  if (mode == Mode::kUpdate && optind < argc) line.download = argv[optind++];
  if (optind < argc) {
    SayOnStandardError("tabulon: unexpected argument '" + std::string(argv[optind]) + "'");
    return {Mode::kBadArguments, ""};
  }
  return line;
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

  if (!outcome.applied.empty()) SayOnStandardError(outcome.applied);
  if (!outcome.message.empty()) SayOnStandardError(outcome.message);
  if (!outcome.replace_with.empty()) {
    try {
      ReplaceProcess(outcome.replace_with);
    } catch (const TrappedFailure& failure) {
      SayOnStandardError("tabulon: cannot start " + outcome.replace_with + " (error " +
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
    return RunInTerminal(line);
  } catch (const std::exception& error) {
    SayOnStandardError("tabulon: " + std::string(error.what()));
  } catch (...) {
    SayOnStandardError("tabulon: unexpected failure");
  }
  return 1;
}
