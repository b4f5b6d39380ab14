// What the screens are given by the program for a run (UpdateContext), and the state the run
// keeps (RunState: the core's, and the pause mode and the player display's count), shared by the
// prompts, the questions, the progress, the player display and the report.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  // The answer the last yes/no question left: the week's "Correct?" and the game offer start from
  // it, as the run's questions always have; every other question starts from its own.
  Answer& answer;
  // Opens the printer; called only when the user chooses to print the report.
  std::function<std::unique_ptr<Printer>()> open_printer;
  // A position 1 to 5 for the progress marker, each equally likely.
  std::function<int()> progress_position;
  // Shows the error window for a failure the update answers itself (a printer that fails, a
  // report that cannot be saved), and waits for a key.
  std::function<void(const TrappedFailure& failure)> show_failure;
  // Shows the title once the run has begun (the program's own screen).
  std::function<void()> show_title = [] {};
  // What the file prompt starts with: a download file named on the command line, or nothing.
  std::string download_name{};
  // Today's date as the report gives it, "YYYY-MM-DD".
  std::function<std::string()> today = LocalDate;
};

// The state the update keeps while it runs: the core's, and the screens' own.
struct RunState : UpdateState {
  Pauses PauseMode = Pauses::kNone;
  int DisplayCount = 0;  // players shown so far; drives the alternating colours
};

// A uniform choice of 1 to 5 from a seeded generator, for UpdateContext::progress_position.
std::function<int()> ProgressPositions(std::uint32_t seed);

}  // namespace tabulon
