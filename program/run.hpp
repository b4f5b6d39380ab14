// A run of Tabulon, the program's spine: the core's run (update/core/update_run.hpp) with the
// screens' front end, from the title to the problem players report, or, asked for, the undo of
// the last update; then how it ended carried out on the screens (its window, its status, its line
// on standard error) and the offer to start the companion game. Every failure and end of a run
// is caught here, once, and comes back as its outcome.
#pragma once

#include <string>

#include "platform/core/errors.hpp"
#include "program/context.hpp"

namespace tabulon {

// Runs Tabulon once on the console, in the current directory, and says how it ended. Failures
// end in the error trap; the orderly ends, window stops and the game's start come back as the
// outcome, for main to carry out once the terminal has been given back.
RunOutcome RunTabulon(ProgramContext& context);

// Runs tabulon --undo on the console, in the current directory: the last update of the league
// undone on request. Ends as RunTabulon does.
RunOutcome RunUndo(ProgramContext& context);

// The line printed once the terminal is given back, so that what the error window said, and the
// file it was about, can still be read and acted on: "tabulon: error N (TEXT): /abs/file", or
// for a program looked for on the PATH, its name and the directories searched.
std::string TrapLine(const TrappedFailure& failure);

// The line for an end with status `status` (not 0) that nothing on the way explained: Ctrl+C,
// a signal, or `otherwise`.
std::string EndReason(int status, const std::string& otherwise);

}  // namespace tabulon
