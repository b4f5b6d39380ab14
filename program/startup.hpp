// The program's spine: tables, title, the league's teams, the check for the team files, the one
// update of the run, and the offer to start the companion game.
#pragma once

#include "program/context.hpp"

namespace tabulon {

// Runs Tabulon once on the console, in the current directory, and says how it ended. Failures
// end in the error trap; the orderly ends, window stops and the game's start come back as the
// outcome, for main to carry out once the terminal has been given back.
RunOutcome RunTabulon(ProgramContext& context);

}  // namespace tabulon
