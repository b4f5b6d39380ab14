// Which statistics each section of the download file carries.
#include "capture/reading/figures.hpp"

#include <algorithm>

namespace tabulon::capture {
namespace {

constexpr Stat kPassingStats[] = {kPassAtt, kPassComp, kPassYards, kPassTD, kPassInt};
constexpr Stat kReceivingStats[] = {kRec, kRecYards, kRecTD};
constexpr Stat kInterceptionStats[] = {kDefInt, kDefTD};
constexpr Stat kSackStats[] = {kSacks};
constexpr Stat kRushingStats[] = {kRushAtt, kRushYards, kRushTD};

}  // namespace

std::span<const Stat> SectionStats(Section section) {
  switch (section) {
    case Section::kPassing: return kPassingStats;
    case Section::kReceiving: return kReceivingStats;
    case Section::kInterceptions: return kInterceptionStats;
    case Section::kSacks: return kSackStats;
    case Section::kRushing: return kRushingStats;
  }
  return {};
}

bool HasFigures(const Figures& figures, Section section) {
  const auto stats = SectionStats(section);
  return std::any_of(stats.begin(), stats.end(), [&](Stat stat) { return figures[stat] != 0.0; });
}

}  // namespace tabulon::capture
