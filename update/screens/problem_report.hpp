// The problem players report on screen: the starters whose records no section reader wrote,
// explained, and listed on the printer or in problem.prn as the user chooses.
#pragma once

#include <string>
#include <vector>

#include "update/core/front_end.hpp"
#include "update/core/update_core.hpp"
#include "update/screens/update_context.hpp"

namespace tabulon {

// Shows the explanation and the PRINT TO PRINTER / PRINT TO DISK menu and writes `report` where
// the user chose; Esc writes nothing. When the printer fails, or problem.prn cannot be written,
// the error window is shown and the choice is offered again: the update stands either way. Says
// in `result` where the report went, or why it last failed.
void ProblemPlayersReport(UpdateContext& ctx, const ProblemReport& report, UpdateResult& result);

}  // namespace tabulon
