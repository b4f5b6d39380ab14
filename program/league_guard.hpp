// Taking the league for a run: the lock that keeps a second Tabulon off it, and putting back
// what an earlier run left unfinished (a kill, a power cut, a crash), with the messages that say
// so.
#pragma once

#include <string>

#include "league/journal.hpp"
#include "program/context.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {

// Locks the league for the rest of the run, or says that another Tabulon has it and ends with
// status 1, having written nothing. Then puts back every update or undo that an earlier run did
// not finish, with a message for each that waits for a key. When one cannot be put back, the
// league is half-written: it asks whether to accept the league as it stands (NO first); NO
// ends with status 1, having written nothing, and so does every start until the answer is YES.
void TakeLeague(ProgramContext& context);

// Tries the lock at once, before the title, where a league has been updated before (its
// journal's folder is there): a second Tabulon is refused before anything else is shown. Where
// there is no journal yet, no other Tabulon can hold the lock, and none is made in a directory
// that may hold no league at all; TakeLeague locks it once the team files are found.
void LockLeagueEarly(ProgramContext& context);

// The lines for standard error when another Tabulon has the league, and when the league is
// half-written and not accepted as it stands.
std::string LeagueInUseNote(long holder);
std::string HalfWrittenNote();

// The messages' lines.
LineList LeagueInUseLines(long holder);
LineList RecoveryLines(const Recovery& recovery);

}  // namespace tabulon
