// A checked plan applied through the journal, all of it or none: a new week's update (the week
// stored, the index, the scan) or a correction of a week the league has taken (see
// update/core/correction.hpp).
#pragma once

#include "update/core/run_end.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {

// Applies the checked plan, then completes its journal entry and fills in state.Result; returns
// ends::Completed. Nothing stands, and the league is as it was, when it returns otherwise: a
// correction that cannot be measured against the league's history is refused before anything is
// written (ends::Refused), and a download file without the first team's block near its start is
// put back once it is found so (ends::NoFirstTeam). However it is left by an exception before it
// completes, the league is put back as it was before the exception goes on.
RunEnd ApplyUpdatePlan(UpdateCore& core, UpdateState& state, const UpdatePlan& plan);

}  // namespace tabulon
