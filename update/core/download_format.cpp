// The download file's header and totals tests; its columns are the table of the header.
#include "update/core/download_format.hpp"

#include <algorithm>

namespace tabulon {
namespace {

bool HasComma(std::string_view line) { return line.find(',') != std::string_view::npos; }

}  // namespace

bool IsTotalsLine(std::string_view line) {
  return line.find(kTotalsName) != std::string_view::npos && !HasComma(line);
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
  const std::span<const SectionFormat> sections = DownloadSections();
  return std::any_of(sections.begin(), sections.end(),
                     [line](const SectionFormat& format) { return IsHeaderOf(format, line); });
}

}  // namespace tabulon
