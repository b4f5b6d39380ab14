// The section readers of the download file: one scheme for every section (passing, receiving,
// interceptions, sacks, rushing), driven by the section's format (update/download_format.hpp).
#pragma once

#include "update/download_format.hpp"
#include "update/download_stream.hpp"
#include "update/starter_index.hpp"
#include "update/update_core.hpp"

namespace tabulon {

// Takes the lines after a header of `format` from `download` until the section's totals line
// (consumed), at most kSectionLines lines, and writes the record of every indexed player of
// state.CurrentTeam that a player line names (found through `players`, a lookup of
// state.Index), telling the observer of each. A line that starts another section or names
// another NFL team ends the section and is left in the stream for the scan loop.
void ReadSection(UpdateCore& core, UpdateState& state, DownloadStream& download,
                 const StarterLookup& players, const SectionFormat& format);

}  // namespace tabulon
