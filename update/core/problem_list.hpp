// The problem players list: the starters whose records no section reader wrote, as the report
// lists them on the printer, in problem.prn or in the file a run without a screen names.
#pragma once

#include <string>
#include <vector>

#include "league/league_files.hpp"
#include "platform/core/errors.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon {

inline constexpr char kProblemReportFile[] = "problem.prn";

// Today's date in local time, "YYYY-MM-DD".
std::string LocalDate();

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

// Writes the report's lines to `file`, each ended as a text file's lines are.
void WriteProblemReport(const std::string& file, const std::vector<std::string>& lines);

// Throws TrappedFailure, as WriteProblemReport would, when `file` cannot be written (a folder
// that cannot be written, a directory or a device in its place); writes nothing.
void RequireProblemReportWritable(const std::string& file);

// A line about the report where it went wrong: "error 61 (DISK FULL): problem.prn", or "...:
// the printer (printer: office)", with what the failure says of the printer.
std::string FailureText(const TrappedFailure& failure);

}  // namespace tabulon
