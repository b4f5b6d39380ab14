// The sections of the download file and the record fields each of their figures feeds.
#include "update/core/download_format.hpp"

#include <algorithm>

namespace tabulon {
namespace {

using R = PlayerRecord;

constexpr SectionColumn kPassing[] = {
    {1, "ATT", "PASSING: ATT:", &R::WeekPassAtt, nullptr, &R::SeasonPassAtt},
    {2, "CMP", " COMP:", &R::WeekPassComp, nullptr, &R::SeasonPassComp},
    {4, "YDS", " YARDS:", &R::WeekPassYards, nullptr, nullptr, &R::SeasonPassYards},
    {6, "TD", " TD:", &R::WeekPassTD, nullptr, &R::SeasonPassTD},
    {8, "INT", " INT:", &R::WeekPassInt, nullptr, &R::SeasonPassInt},
};

constexpr SectionColumn kReceiving[] = {
    {1, "NO", "RECEIVING: NO:", &R::WeekRec, nullptr, &R::SeasonRec},
    {2, "YDS", " YARDS:", &R::WeekRecYards, nullptr, &R::SeasonRecYards},
    {5, "TD", " TDs: ", &R::WeekRecTD, nullptr, &R::SeasonRecTD},
};

constexpr SectionColumn kInterceptions[] = {
    {1, "NO", "INTERCEPTIONS:", &R::WeekDefInt, nullptr, &R::SeasonDefInt},
    {5, "TD", " TDs:", &R::WeekDefTD, nullptr, &R::SeasonDefTD},
};

constexpr SectionColumn kSacks[] = {
    {1, "NO", "QB SACKS:", nullptr, &R::WeekSacks, nullptr, &R::SeasonSacks},
};

constexpr SectionColumn kRushing[] = {
    {1, "ATT", "RUSHING: ATT:", &R::WeekRushAtt, nullptr, &R::SeasonRushAtt},
    {2, "YDS", " YARDS:", &R::WeekRushYards, nullptr, &R::SeasonRushYards},
    {5, "TD", " TDs:", &R::WeekRushTD, nullptr, &R::SeasonRushTD},
};

constexpr std::array kSections = {
    SectionFormat{DownloadSection::kPassing, "PASSING", false, kPassing},
    SectionFormat{DownloadSection::kReceiving, "RECEIVING", false, kReceiving},
    SectionFormat{DownloadSection::kInterceptions, "INTERCEPTIONS", false, kInterceptions},
    SectionFormat{DownloadSection::kSacks, "SACKS", true, kSacks},
    SectionFormat{DownloadSection::kRushing, "RUSHING", true, kRushing},
};

bool HasComma(std::string_view line) { return line.find(',') != std::string_view::npos; }

}  // namespace

bool IsTotalsLine(std::string_view line) {
  return line.find(kTotalsName) != std::string_view::npos && !HasComma(line);
}

std::span<const SectionFormat> DownloadSections() { return kSections; }

const SectionFormat& FormatOf(DownloadSection section) {
  return kSections[static_cast<std::size_t>(section)];
}

bool IsHeaderOf(const SectionFormat& format, std::string_view line) {
  // The keyword and the two blanks after it, found without making a string of them.
  for (std::size_t at = line.find(format.keyword); at != std::string_view::npos;
       at = line.find(format.keyword, at + 1)) {
    if (line.substr(at + format.keyword.size()).starts_with("  ")) {
      return !format.header_without_comma || !HasComma(line);
    }
  }
  return false;
}

bool IsSectionHeader(std::string_view line) {
  return std::any_of(kSections.begin(), kSections.end(),
                     [line](const SectionFormat& format) { return IsHeaderOf(format, line); });
}

}  // namespace tabulon
