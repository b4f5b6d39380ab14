// What a file named as the download file must be before anything else is read of it: a file of
// a download file's size, and not the statistics CSV file that tabulon-capture turns into one
// (the one slip a newcomer is most likely to make).
#pragma once

#include <optional>
#include <string>

#include "update/core/update_plan.hpp"

namespace tabulon {

// Why `file` cannot be a download file, or nothing: larger than kLargestDownloadFile, or a
// statistics CSV file (told by its header row). A failure to read it is TrappedFailure.
std::optional<Refusal> RefusalOfFile(const std::string& file);

// True when `line`, a file's first line, is the header row of a weekly player statistics CSV
// file: comma-separated column names among which a season, a week and a player.
bool IsStatisticsHeader(const std::string& line);

}  // namespace tabulon
