// The problem players report: the starters whose records no section reader wrote, explained on
// screen and listed on the printer or in problem.prn.
#pragma once

#include <string>
#include <vector>

#include "update/update_context.hpp"

namespace tabulon {

inline constexpr char kProblemReportFile[] = "problem.prn";

// The report's lines (without line ends): six heading lines, then one line per starter of the
// index whose Updated flag is still 0, in index order. Code page 437 text as the league holds it.
std::vector<std::string> ProblemReportLines(const StarterIndex& index, const Owners& owners);

// Shows the explanation and the PRINT TO PRINTER / PRINT TO DISK menu and writes the report where
// the user chose; Esc writes nothing. When the printer fails, its error window is shown and the
// choice is offered again.
void ProblemPlayersReport(UpdateContext& ctx, const RunState& state);

}  // namespace tabulon
