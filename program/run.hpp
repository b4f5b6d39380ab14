// A run of Tabulon, the program's spine: the title, the league's teams, the check for the team
// files, the league taken for the run, the one update of the run, and the offer to start the
// companion game; or, asked for, the undo of the last update. Every failure and end of a run is
// caught here, once, and comes back as its outcome.
#pragma once

#include "program/context.hpp"

namespace tabulon {

// Runs Tabulon once on the console, in the current directory, and says how it ended. Failures
// end in the error trap; the orderly ends, window stops and the game's start come back as the
// outcome, for main to carry out once the terminal has been given back.
RunOutcome RunTabulon(ProgramContext& context);

// Runs tabulon --undo on the console, in the current directory: the last update of the league
// undone on request. Ends as RunTabulon does.
RunOutcome RunUndo(ProgramContext& context);

}  // namespace tabulon
