// The weekly statistical update's one entry point, which runs the whole update from the file
// prompt to the report.
#pragma once

#include "update/screens/update_context.hpp"

namespace tabulon {

// Runs one update: the download file and week prompts, the check against the updates the league
// already had, the week stored, the starter index, the pause mode, the scan of the download file
// and the problem players report. Ends the program by throwing ProgramEnd when the user gives up
// on the file name (status 0) or when the download file has no Atlanta Falcons block near its
// start (status 1); failures throw TrappedFailure. Giving up on the file name leaves a note.
//
// All or nothing: the league files are journalled before the first byte of them changes, and
// however the update is left before it completes (a failure, the Falcons missing, Ctrl+C, a
// signal) the league is put back as it was before the exception goes on. Once the scan has
// ended and the league files are on the disk the update is complete and stands, whatever
// happens to the report.
void StatisticalUpdate(UpdateContext& ctx, RunState& state);

}  // namespace tabulon
