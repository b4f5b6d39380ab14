// Writing the download file's blocks, sections and lines in the columns the update reads.
#include "capture/download_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <span>
#include <string_view>

namespace tabulon::capture {
namespace {

constexpr char kLineEnd[] = "\r\n";

enum class Shown { kWhole, kTenths, kHalves };

// A column of a section: its heading, width, how it is shown and what it shows. The update
// takes some columns by their place among the figures (SectionColumn::word), so each section's
// order is fixed.
struct Column {
  std::string_view heading;
  int width;
  Shown shown;
  double (*value)(const Figures&);
};

double Ratio(double part, double whole) { return whole == 0.0 ? 0.0 : part / whole; }
double Unknown(const Figures&) { return 0.0; }  // longest gains and the like: not in the file

constexpr Column kPassing[] = {
    {"ATT", 4, Shown::kWhole, [](const Figures& f) { return f[kPassAtt]; }},
    {"CMP", 4, Shown::kWhole, [](const Figures& f) { return f[kPassComp]; }},
    {"PCT", 5, Shown::kTenths,
     [](const Figures& f) { return 100 * Ratio(f[kPassComp], f[kPassAtt]); }},
    {"YDS", 5, Shown::kWhole, [](const Figures& f) { return f[kPassYards]; }},
    {"AVG", 5, Shown::kTenths, [](const Figures& f) { return Ratio(f[kPassYards], f[kPassAtt]); }},
    {"TD", 3, Shown::kWhole, [](const Figures& f) { return f[kPassTD]; }},
    {"LG", 4, Shown::kWhole, Unknown},
    {"INT", 4, Shown::kWhole, [](const Figures& f) { return f[kPassInt]; }},
};

constexpr Column kReceiving[] = {
    {"NO", 4, Shown::kWhole, [](const Figures& f) { return f[kRec]; }},
    {"YDS", 5, Shown::kWhole, [](const Figures& f) { return f[kRecYards]; }},
    {"AVG", 5, Shown::kTenths, [](const Figures& f) { return Ratio(f[kRecYards], f[kRec]); }},
    {"LG", 4, Shown::kWhole, Unknown},
    {"TD", 3, Shown::kWhole, [](const Figures& f) { return f[kRecTD]; }},
};

constexpr Column kInterceptions[] = {
    {"NO", 4, Shown::kWhole, [](const Figures& f) { return f[kDefInt]; }},
    {"YDS", 5, Shown::kWhole, Unknown},
    {"AVG", 5, Shown::kTenths, Unknown},
    {"LG", 4, Shown::kWhole, Unknown},
    {"TD", 3, Shown::kWhole, [](const Figures& f) { return f[kDefTD]; }},
};

constexpr Column kSacksColumns[] = {
    {"NO", 5, Shown::kHalves, [](const Figures& f) { return f[kSacks]; }},
};

constexpr Column kRushing[] = {
    {"ATT", 4, Shown::kWhole, [](const Figures& f) { return f[kRushAtt]; }},
    {"YDS", 5, Shown::kWhole, [](const Figures& f) { return f[kRushYards]; }},
    {"AVG", 5, Shown::kTenths, [](const Figures& f) { return Ratio(f[kRushYards], f[kRushAtt]); }},
    {"LG", 4, Shown::kWhole, Unknown},
    {"TD", 3, Shown::kWhole, [](const Figures& f) { return f[kRushTD]; }},
};

struct SectionLayout {
  std::string_view keyword;  // the header's first word; two blanks or more always follow it
  std::span<const Column> columns;
};

std::span<const Column> ColumnsOf(Section section) {
  switch (section) {
    case Section::kPassing: return kPassing;
    case Section::kReceiving: return kReceiving;
    case Section::kInterceptions: return kInterceptions;
    case Section::kSacks: return kSacksColumns;
    case Section::kRushing: return kRushing;
  }
  return {};
}

SectionLayout LayoutOf(Section section) { return {FormatOf(section).keyword, ColumnsOf(section)}; }

// `value` with `decimals` digits after the point, as printf's %.Nf gives it (the same digits and
// the same rounding of a tie to even) at a fraction of its cost: a season's download prints
// tens of thousands of figures.
std::string Fixed(double value, int decimals) {
  char text[320];  // room for any double's 309 whole digits, its sign, point and decimals
  const std::to_chars_result end =
      std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
  return {text, end.ptr};
}

// Whole figures are rounded as the update rounds them (half to even), and never show as "-0".
std::string Shows(Shown shown, double value) {
  switch (shown) {
    case Shown::kWhole: return Fixed(std::nearbyint(value) + 0.0, 0);
    case Shown::kTenths: return Fixed(value + 0.0, 1);
    case Shown::kHalves: {
      if (value == std::floor(value)) return Fixed(value + 0.0, 0);
      std::string text = Fixed(value, 2);
      while (text.back() == '0') text.pop_back();
      return text;
    }
  }
  return "0";
}

std::string RightAligned(const std::string& text, int width) {
  const auto size = static_cast<int>(text.size());
  return size >= width ? text : std::string(static_cast<std::size_t>(width - size), ' ') + text;
}

// The name in columns 1-15: cut to them, or filled with blanks.
std::string NameColumns(std::string_view name) {
  std::string columns(name.substr(0, std::min(name.size(), kNameColumns)));
  columns.resize(kNameColumns, ' ');
  return columns;
}

std::string FiguresLine(std::string_view name, const SectionLayout& layout,
                        const Figures& figures) {
  std::string line = NameColumns(name);
  for (const Column& column : layout.columns) {
    line += ' ' + RightAligned(Shows(column.shown, column.value(figures)), column.width);
  }
  return line + kLineEnd;
}

std::string HeaderLine(const SectionLayout& layout) {
  std::string line = NameColumns(layout.keyword);
  for (const Column& column : layout.columns) {
    line += ' ' + RightAligned(std::string(column.heading), column.width);
  }
  return line + kLineEnd;
}

// One section: header, up to kPlayersPerSection player lines, the totals line, a blank line.
std::string SectionText(const SectionLayout& layout, std::span<const DownloadLine* const> lines) {
  std::string text = HeaderLine(layout);
  Figures totals{};
  for (const DownloadLine* line : lines) {
    text += FiguresLine(line->name, layout, line->figures);
    for (std::size_t stat = 0; stat < kStatCount; ++stat) totals[stat] += line->figures[stat];
  }
  return text + FiguresLine(kTotalsName, layout, totals) + kLineEnd;
}

std::string SectionsText(Section section, const std::vector<DownloadLine>& team) {
  const SectionLayout layout = LayoutOf(section);
  const Column& first = layout.columns.front();
  std::vector<const DownloadLine*> lines;
  for (const DownloadLine& line : team) {
    if (line.sections[static_cast<std::size_t>(section)]) lines.push_back(&line);
  }
  std::stable_sort(lines.begin(), lines.end(), [&](const DownloadLine* a, const DownloadLine* b) {
    const double fa = first.value(a->figures);
    const double fb = first.value(b->figures);
    return fa != fb ? fa > fb : a->name < b->name;
  });
  if (lines.empty()) return SectionText(layout, {});
  std::string text;
  for (std::size_t start = 0; start < lines.size(); start += kPlayersPerSection) {
    const std::size_t count = std::min(kPlayersPerSection, lines.size() - start);
    text += SectionText(layout, std::span(lines).subspan(start, count));
  }
  return text;
}

std::string BlockText(const std::vector<DownloadLine>& team) {
  std::string text;
  for (const Section section : kSections) text += SectionsText(section, team);
  return text;
}

}  // namespace

bool IsReadableLineName(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kNameColumns));
  const bool controls = std::any_of(name.begin(), name.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < ' '; });
  return !name.empty() && !controls && !IsTotalsLine(name);
}

std::string FormatDownload(const TeamLines& teams) {
  // The update starts reading at the first line naming the Falcons (kFirstTeamLine), so their
  // block comes first and needs no other name line.
  std::string text = TeamName(kAtlantaFalcons) + kLineEnd + kLineEnd;
  text += BlockText(teams[kAtlantaFalcons]);
  for (int team = 1; team <= kTeamCount; ++team) {
    if (team == kAtlantaFalcons) continue;
    text += TeamName(team) + kLineEnd + kLineEnd;
    text += BlockText(teams[static_cast<std::size_t>(team)]);
  }
  return text;
}

}  // namespace tabulon::capture
