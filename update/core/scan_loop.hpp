// Reading the league and the download file for a week: the starter index, the search for the
// first team's block, then the scan loop that follows the NFL team blocks and hands each section
// to its reader.
#pragma once

#include "update/core/download_stream.hpp"
#include "update/core/sections.hpp"
#include "update/core/update_core.hpp"

namespace tabulon {

// The week's starter index, into state.Index, read through state.TeamFiles, which keep the team
// files for the scan to write (each read once); the observer is told before each roster place.
void IndexTeams(UpdateCore& core, UpdateState& state);

// The download file read as the update reads it: the first team's block searched for, then the
// team blocks, and the team files whose records changed written back. False, nothing written,
// when the file has no first team's block near its start.
[[nodiscard]] bool ScanDownload(UpdateCore& core, UpdateState& state, DownloadStream& download);

// Skips the download file up to and including its first line naming the first team (the
// Atlanta Falcons), which must be among its first kFirstTeamSearchLines lines, and tells the
// observer when it was found. False when it was not: the file is no download file.
[[nodiscard]] bool SkipToFirstTeam(UpdateObserver& observer, UpdateState& state,
                                   DownloadStream& download);

// Reads the rest of the download file (at most kScanLines lines besides those the section
// readers take), following the team blocks, and hands each index entry a player line names to
// `taker`, without writing anything itself.
void ScanTeamBlocks(UpdateObserver& observer, UpdateState& state, DownloadStream& download,
                    EntryTaker& taker);

// Reads the rest of the download file (at most kScanLines lines besides those the section
// readers take), following the team blocks and calling the section readers, then writes back
// the team files whose records they changed (each once, whole: see OpenTeamFiles).
void ReadTeamBlocks(UpdateCore& core, UpdateState& state, DownloadStream& download);

}  // namespace tabulon
