// A player's statistics as the download file carries them, and the sections that carry them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "update/core/download_format.hpp"

namespace tabulon::capture {

// The statistics the capture sums are the figures the download file's lines carry, each the
// figure of one column of one section (update/core/download_format.hpp).
using Stat = DownloadFigure;
using enum DownloadFigure;  // capture::kRec and the like, as the capture's callers name them
inline constexpr std::size_t kStatCount = kDownloadFigureCount;

using Figures = std::array<double, kStatCount>;

// The sections of an NFL team's block, in the order they are written: the download file's own
// (update/core/download_format.hpp).
using Section = DownloadSection;
inline constexpr std::array<Section, kSectionCount> kSections = [] {
  std::array<Section, kSectionCount> sections{};
  for (std::size_t s = 0; s < kSectionCount; ++s) sections[s] = DownloadSections()[s].section;
  return sections;
}();

// The statistics a section's line carries, in the order of the columns the update reads
// (SectionFormat::columns).
std::span<const Stat> SectionStats(Section section);

// The section whose line carries `stat`, and the column the update reads it from.
Section SectionOf(Stat stat);
const SectionColumn& ColumnOf(Stat stat);

// True when any statistic of the section is not zero.
bool HasFigures(const Figures& figures, Section section);

}  // namespace tabulon::capture
