// A correction of a week the league has taken, applied as differences: each record changes by
// exactly what the corrected file changes against the week as the league holds it (see
// update/core/league_history.hpp), added to its figures as they stand now, so that later weeks'
// weekly figures and whatever the game or the commissioner changed since stay as they are.
#pragma once

#include <optional>

#include "league/records.hpp"
#include "update/core/league_history.hpp"
#include "update/core/run_end.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"

namespace tabulon {

// Adds a section's `difference` (in the order of its columns) to `record`'s season fields, and
// to its weekly fields too when `weekly`. False, the record as it was, when a figure would not
// fit its field as the update stores it (a 16-bit field's rounded figure out of range, a single
// that is not finite).
bool AddDifference(const SectionFormat& format, const SectionFigures& difference, bool weekly,
                   PlayerRecord& record);

// Applies `plan`, a correction of plan.week: the index and the league's history of the plan's
// season read first (ends::Refused, nothing written, when the journal holds no update of the week
// or a kept file it needs is missing or damaged); then the team files and the corrected file
// journalled, the differences added, the team files written back, and the entry completed
// (ends::Completed, with config.dta's GameDiskFlag). The weekly figures change only when the
// week is the league's week (config.dta's, never written), and never a bench player's. A record
// named in a section the week's file did not name it in, or whose corrected figures would not
// fit, is left as it was and listed in state.Result, with how many records changed. A corrected
// file without the first team's block ends it with ends::NoFirstTeam, its entry left open. The
// caller puts the league back on an exception, and after ends::NoFirstTeam.
RunEnd ApplyCorrection(UpdateCore& core, UpdateState& state, const UpdatePlan& plan);

}  // namespace tabulon
