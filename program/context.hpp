// The program context: everything a run keeps from start to end, passed by reference to every
// stage, so no stage reaches for global state and whole runs can be tested in-process.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/program_start.hpp"
#include "platform/printer/printer.hpp"
#include "platform/terminal/console.hpp"
#include "screenkit/verify.hpp"
#include "screenkit/windows.hpp"
#include "update/screens/update_context.hpp"

namespace tabulon {

struct ProgramContext {
  explicit ProgramContext(Console& console_in) : console(console_in) {}

  Console& console;
  WindowStyles styles;
  Owners owners;
  // The answer the last yes/no question left, which the week's "Correct?" and the game offer
  // start from.
  Answer answer = Answer::kNotAsked;
  // The download file named on the command line, which the file prompt starts with.
  std::string download_name;
  // The weekly update's state: what a completed update did stands in it however the run ends.
  RunState update;
  // The league's journal in the current directory; it holds the league's lock once taken.
  LeagueJournal journal;
  // Opened only when the user asks for a printed report.
  std::function<std::unique_ptr<Printer>()> open_printer;
  // Drives the progress marker; tests give it a fixed seed. The clock is seed enough for where a
  // marker stands. (std::random_device first asks the processor what it offers, and in a virtual
  // machine that question traps to the host: tens of microseconds at every start.)
  std::function<int()> progress_position = ProgressPositions(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The plain line for standard error when the run ends with a message of its own (where it
  // looked for a file it could not find), set before the message is shown, so that it stands
  // however the message is left; main prints it once the terminal is given back.
  std::string end_note;
};

// How a run ended, for main to carry out once the terminal has been given back.
struct RunOutcome {
  int status = 0;
  std::string message;  // printed on standard error once the terminal is given back (a
                        // window stop, or where a file the run ended without was looked for)
  // The companion game, opened and checked, to run in Tabulon's place; none to run.
  std::shared_ptr<const ProgramFile> game{};
  // What the run's completed update did, printed on standard error before the message; "" when
  // no update of this run stands.
  std::string applied{};
  // After a correction's `applied` line, a line for each record it left as it was.
  std::vector<std::string> untouched{};
  // What an earlier run left unfinished and was put back, a line for each, printed first: the
  // run without a screen says on standard error what the screens' run says in its windows.
  std::vector<std::string> recovered{};
  // "tabulon: warning: ..." lines of the run without a screen (a malformed stamp), printed after
  // those.
  std::vector<std::string> warnings{};
};

}  // namespace tabulon
