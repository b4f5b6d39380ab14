// Taking the league for a run: the lock that keeps a second Tabulon off it, the check that the
// run was started where the league is, and putting back what an earlier run left unfinished (a
// kill, a power cut, a crash), each told to the front end.
#pragma once

#include <optional>

#include "league/journal.hpp"
#include "update/core/front_end.hpp"
#include "update/core/run_end.hpp"
#include "update/core/update_run.hpp"

namespace tabulon {

// Takes the league for the weekly update: the lock at once where the league has been updated
// before (its journal's folder is there), so that a second Tabulon is refused before anything
// else is shown; then RunBegins, owners.dta read into run.owners and owner 1's team file looked
// for; then the lock (where there was no journal yet, no other Tabulon could hold it, and none is
// made in a directory that may hold no league at all) and the recovery (see TakeLeagueToUndo).
// Nothing when the run may go on; else how it ends, having written nothing.
std::optional<RunEnd> TakeLeague(FrontEnd& front, UpdateRun& run);

// Takes the league for an undo: the lock, then every update or undo that an earlier run did not
// finish put back, each told to the front end. When one cannot be put back, the league is
// half-written: the front end is asked whether to accept it as it stands; NO ends the run having
// written nothing, and so does every start until the answer is YES.
std::optional<RunEnd> TakeLeagueToUndo(FrontEnd& front, LeagueJournal& journal);

}  // namespace tabulon
