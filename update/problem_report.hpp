// The problem players report: the starters whose records no section reader wrote, explained on
// screen and listed on the printer or in problem.prn.
#pragma once

#include <string>
#include <vector>

#include "update/update_context.hpp"

namespace tabulon {

inline constexpr char kProblemReportFile[] = "problem.prn";

// True for an entry the report lists: a starter (a slot below the bench) whose record no section
// reader wrote.
bool IsProblemPlayer(const StarterEntry& entry);

// The update a report is about: its week and the day it was made ("YYYY-MM-DD").
struct ReportDay {
  float week = 0;
  std::string date;
};

// The report's lines (without line ends): six heading lines; a line with the week, the date and
// how many starters were not updated; then, when there are any, a blank line and those starters
// in index order, in aligned columns under their own heading (player, slot, team). Code page 437
// text as the league holds it.
std::vector<std::string> ProblemReportLines(const StarterIndex& index, const Owners& owners,
                                            const ReportDay& day);

// Shows the explanation and the PRINT TO PRINTER / PRINT TO DISK menu and writes the report where
// the user chose; Esc writes nothing. When the printer fails, or problem.prn cannot be written,
// the error window is shown and the choice is offered again: the update stands either way. Says
// in the state's result where the report went, or why it last failed.
void ProblemPlayersReport(UpdateContext& ctx, RunState& state);

}  // namespace tabulon
