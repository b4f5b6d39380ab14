// The five section readers of the download file (passing, receiving, rushing, interceptions,
// sacks), the header tests that start them, and the colour switch of the player display.
#pragma once

#include <string>

#include "update/download_stream.hpp"
#include "update/starter_index.hpp"
#include "update/update_context.hpp"

namespace tabulon {

// Counts one more player shown and sets the colours for it: blue on light grey for odd counts,
// light grey on blue for even ones.
void AlternateColors(Console& console, int& display_count);

// The header tests of the scan loop, on an upper-cased, trimmed line.
bool IsPassingHeader(const std::string& line);
bool IsReceivingHeader(const std::string& line);
bool IsInterceptionsHeader(const std::string& line);
bool IsSacksHeader(const std::string& line);
bool IsRushingHeader(const std::string& line);
bool IsSectionHeader(const std::string& line);

// Each reader takes the lines after its header from `download` until the section's totals line
// (consumed), at most 50 lines, and updates every indexed player of state.CurrentTeam that a
// player line names (found through `players`, a lookup of state.index). A line that starts
// another section or names another NFL team ends the section and is left in the stream for the
// scan loop.
void ScanPassing(UpdateContext& ctx, RunState& state, DownloadStream& download,
                 const StarterLookup& players);
void ScanReceiving(UpdateContext& ctx, RunState& state, DownloadStream& download,
                   const StarterLookup& players);
void ScanRushing(UpdateContext& ctx, RunState& state, DownloadStream& download,
                 const StarterLookup& players);
void ScanInterceptions(UpdateContext& ctx, RunState& state, DownloadStream& download,
                       const StarterLookup& players);
void ScanSacks(UpdateContext& ctx, RunState& state, DownloadStream& download,
               const StarterLookup& players);

}  // namespace tabulon
