// Which statistics each section of the download file carries, as the file's table of columns
// gives them.
#include "capture/reading/figures.hpp"

#include <algorithm>

namespace tabulon::capture {
namespace {

// The figures of the columns a section reads, in their order.
template <Section Of>
constexpr auto StatsOf() {
  constexpr std::span<const SectionColumn> kColumns = FormatOf(Of).columns;
  std::array<Stat, kColumns.size()> stats{};
  for (std::size_t c = 0; c < kColumns.size(); ++c) stats[c] = kColumns[c].figure;
  return stats;
}

template <Section Of>
constexpr auto kStatsOf = StatsOf<Of>();

// Where each statistic is read, by Stat.
constexpr auto kPlaces = [] {
  std::array<FigurePlace, kStatCount> places{};
  for (std::size_t s = 0; s < kStatCount; ++s) places[s] = PlaceOf(static_cast<Stat>(s));
  return places;
}();

}  // namespace

std::span<const Stat> SectionStats(Section section) {
  switch (section) {
    case Section::kPassing: return kStatsOf<Section::kPassing>;
    case Section::kReceiving: return kStatsOf<Section::kReceiving>;
    case Section::kInterceptions: return kStatsOf<Section::kInterceptions>;
    case Section::kSacks: return kStatsOf<Section::kSacks>;
    case Section::kRushing: return kStatsOf<Section::kRushing>;
  }
  return {};
}

Section SectionOf(Stat stat) { return kPlaces[stat].section; }

const SectionColumn& ColumnOf(Stat stat) {
  const FigurePlace& place = kPlaces[stat];
  return FormatOf(place.section).columns[place.column];
}

bool HasFigures(const Figures& figures, Section section) {
  const auto stats = SectionStats(section);
  return std::any_of(stats.begin(), stats.end(), [&](Stat stat) { return figures[stat] != 0.0; });
}

}  // namespace tabulon::capture
