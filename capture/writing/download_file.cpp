// Writing the download file's blocks, sections and lines in the columns the update reads.
#include "capture/writing/download_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

// Whole numbers below this in size are exact both as a double and as a long long.
constexpr double kExactWholes = 1e15;

// Room for any double printed in full: its 309 whole digits, its sign, point and decimals.
using FigureText = std::array<char, 320>;

// `value` with `decimals` digits after the point, as printf's %.Nf gives it (the same digits and
// the same rounding of a tie to even) at a fraction of its cost: a season's download prints
// tens of thousands of figures. Every line is appended to the one text of the file as it is
// made, so no figure, column or line is a string of its own.
std::string_view FixedText(FigureText& text, double value, int decimals) {
  // Nearly every figure printed is a whole number: printed as the integer it is, it has the same
  // digits without the general conversion's work (a zero prints as "0" whatever its sign).
  const bool whole = decimals == 0 && value == std::trunc(value) && std::fabs(value) < kExactWholes;
  char* const first = text.data();
  char* const last = text.data() + text.size();
  const std::to_chars_result end =
      whole ? std::to_chars(first, last, static_cast<long long>(value))
            : std::to_chars(first, last, value, std::chars_format::fixed, decimals);
  return {first, static_cast<std::size_t>(end.ptr - first)};
}

// Whole figures are rounded as the update rounds them (half to even), and never show as "-0".
std::string_view ShownText(FigureText& text, Shown shown, double value) {
  switch (shown) {
    case Shown::kWhole: return FixedText(text, std::nearbyint(value) + 0.0, 0);
    case Shown::kTenths: return FixedText(text, value + 0.0, 1);
    case Shown::kHalves: {
      if (value == std::floor(value)) return FixedText(text, value + 0.0, 0);
      std::string_view halves = FixedText(text, value, 2);
      while (halves.back() == '0') halves.remove_suffix(1);
      return halves;
    }
  }
  return "0";
}

// A blank, then `text` moved right to end in the column `width` wide.
void AppendColumn(std::string& out, int width, std::string_view text) {
  out += ' ';
  if (const auto size = static_cast<int>(text.size()); size < width) {
    out.append(static_cast<std::size_t>(width - size), ' ');
  }
  out += text;
}

// The name in columns 1-15: cut to them, or filled with blanks.
void AppendNameColumns(std::string& out, std::string_view name) {
  const std::string_view shown = name.substr(0, std::min(name.size(), kNameColumns));
  out += shown;
  out.append(kNameColumns - shown.size(), ' ');
}

void AppendFiguresLine(std::string& out, std::string_view name, const SectionLayout& layout,
                       const Figures& figures) {
  AppendNameColumns(out, name);
  for (const Column& column : layout.columns) {
    FigureText text;
    AppendColumn(out, column.width, ShownText(text, column.shown, column.value(figures)));
  }
  out += kLineEnd;
}

void AppendHeaderLine(std::string& out, const SectionLayout& layout) {
  AppendNameColumns(out, layout.keyword);
  for (const Column& column : layout.columns) {
    AppendColumn(out, column.width, column.heading);
  }
  out += kLineEnd;
}

// One section: header, up to kPlayersPerSection player lines, the totals line, a blank line.
void AppendSection(std::string& out, const SectionLayout& layout,
                   std::span<const DownloadLine* const> lines) {
  AppendHeaderLine(out, layout);
  Figures totals{};
  for (const DownloadLine* line : lines) {
    AppendFiguresLine(out, line->name, layout, line->figures);
    for (std::size_t stat = 0; stat < kStatCount; ++stat) totals[stat] += line->figures[stat];
  }
  AppendFiguresLine(out, kTotalsName, layout, totals);
  out += kLineEnd;
}

void AppendSections(std::string& out, Section section, const std::vector<DownloadLine>& team) {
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
  if (lines.empty()) return AppendSection(out, layout, {});
  for (std::size_t start = 0; start < lines.size(); start += kPlayersPerSection) {
    const std::size_t count = std::min(kPlayersPerSection, lines.size() - start);
    AppendSection(out, layout, std::span(lines).subspan(start, count));
  }
}

void AppendBlock(std::string& out, const std::vector<DownloadLine>& team) {
  for (const Section section : kSections) AppendSections(out, section, team);
}

}  // namespace

std::string FormatDownload(const TeamLines& teams) {
  // The update starts reading at the first line naming the Falcons (kFirstTeamLine), so their
  // block comes first and needs no other name line.
  std::string text = TeamName(kAtlantaFalcons) + kLineEnd + kLineEnd;
  AppendBlock(text, teams[kAtlantaFalcons]);
  for (int team = 1; team <= kTeamCount; ++team) {
    if (team == kAtlantaFalcons) continue;
    text += TeamName(team) + kLineEnd + kLineEnd;
    AppendBlock(text, teams[static_cast<std::size_t>(team)]);
  }
  return text;
}

std::string FormatDownload(const TeamLines& teams, const DownloadStamp& stamp) {
  return StampLine(stamp) + kLineEnd + FormatDownload(teams);
}

}  // namespace tabulon::capture
