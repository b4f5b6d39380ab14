// Reading the download file: the search for the first team's block, then the scan loop that
// follows the NFL team blocks and hands each section to its reader.
#pragma once

#include "update/download_stream.hpp"
#include "update/update_context.hpp"

namespace tabulon {

inline constexpr int kFirstTeamSearchLines = 400;
inline constexpr int kScanLines = 32000;

// Skips the download file up to and including its first "ATLANTA FALCONS" line, which must be
// among its first 400 lines, and clears the screen for the player display. When there is none,
// says so and ends the program with status 1.
void FindFirstTeam(UpdateContext& ctx, RunState& state, DownloadStream& download);

// Reads the rest of the download file (at most 32,000 lines besides those the section readers
// take), following the team blocks and calling the section readers; pauses at every team line
// and at the end of the file in pause mode 3.
void ScanDownload(UpdateContext& ctx, RunState& state, DownloadStream& download);

}  // namespace tabulon
