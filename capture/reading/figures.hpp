// A player's statistics as the download file carries them, and the sections that carry them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "update/core/download_format.hpp"

namespace tabulon::capture {

enum Stat : std::size_t {
  kPassAtt,
  kPassComp,
  kPassYards,
  kPassTD,
  kPassInt,
  kRushAtt,
  kRushYards,
  kRushTD,
  kRec,
  kRecYards,
  kRecTD,
  kDefInt,
  kDefTD,
  kSacks,
  kStatCount
};

using Figures = std::array<double, kStatCount>;

// The sections of an NFL team's block, in the order they are written: the download file's own
// (update/core/download_format.hpp).
using Section = DownloadSection;
inline constexpr std::array<Section, kSectionCount> kSections = {
    Section::kPassing, Section::kReceiving, Section::kInterceptions, Section::kSacks,
    Section::kRushing};

// The statistics a section's line carries.
std::span<const Stat> SectionStats(Section section);

// True when any statistic of the section is not zero.
bool HasFigures(const Figures& figures, Section section);

}  // namespace tabulon::capture
