// What the weekly update's screens are given by the program for its run (UpdateContext), and the
// state the run keeps (RunState: the core's, and the pause mode and the player display's count),
// shared by the prompts, the progress, the player display and the report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/printer/printer.hpp"
#include "platform/terminal/console.hpp"
#include "screenkit/verify.hpp"
#include "screenkit/windows.hpp"
#include "update/core/problem_list.hpp"
#include "update/core/update_core.hpp"

namespace tabulon {

// How the player display pauses: the pause menu's choices, in its order from 1.
enum class Pauses { kNone = 1, kEachPlayer = 2, kEachTeam = 3 };

// What the program supplies for the run.
struct UpdateContext {
  Console& console;
  WindowStyles& styles;
  const Owners& owners;
  Answer& answer;  // the yes/no answer every question of the run shares
  // Opens the printer; called only when the user chooses to print the report.
  std::function<std::unique_ptr<Printer>()> open_printer;
  // A position 1 to 5 for the progress marker, each equally likely.
  std::function<int()> progress_position;
  // The league's journal, locked for the run: what makes the update all or nothing.
  LeagueJournal& journal;
  // Shows the error window for a failure the update answers itself (a printer that fails, a
  // report that cannot be saved), and waits for a key.
  std::function<void(const TrappedFailure& failure)> show_failure;
  // Leaves the one plain line (update/core/end_note.hpp) printed on standard error once the
  // terminal is given back, when the update ends the program with a message of its own.
  std::function<void(const std::string& line)> leave_note = [](const std::string&) {};
  // What the file prompt starts with: a download file named on the command line, or nothing.
  std::string download_name{};
  // Today's date as the report gives it, "YYYY-MM-DD".
  std::function<std::string()> today = LocalDate;
};

// The state the update keeps while it runs; the program reads GameDiskFlag afterwards.
struct RunState : UpdateState {
  Pauses PauseMode = Pauses::kNone;
  int DisplayCount = 0;  // players shown so far; drives the alternating colours
};

// A uniform choice of 1 to 5 from a seeded generator, for UpdateContext::progress_position.
std::function<int()> ProgressPositions(std::uint32_t seed);

}  // namespace tabulon
