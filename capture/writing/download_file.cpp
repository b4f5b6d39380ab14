// Writing the download file's blocks, sections and lines: each line walks its section's columns
// (update/core/download_format.hpp), the table the update reads them by.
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

double Ratio(double part, double whole) { return whole == 0.0 ? 0.0 : part / whole; }

// What a column that is not one of the figures shows: one worked out from them, or 0 for what
// the statistics do not give (longest gains and the like).
double WorkedOut(const DownloadColumn& column, const Figures& figures) {
  switch (column.holds) {
    case ColumnHolds::kPercentage:
      return 100 * Ratio(figures[column.figure], figures[column.whole]);
    case ColumnHolds::kAverage: return Ratio(figures[column.figure], figures[column.whole]);
    case ColumnHolds::kFigure:
    case ColumnHolds::kUnknown: break;
  }
  return 0.0;
}

// What a column shows for a line of `figures`. Nearly every column is a figure: tested first, as
// this runs for every column of every line.
double ColumnValue(const DownloadColumn& column, const Figures& figures) {
  return column.holds == ColumnHolds::kFigure ? figures[column.figure] : WorkedOut(column, figures);
}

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

void AppendFiguresLine(std::string& out, std::string_view name, const SectionFormat& format,
                       const Figures& figures) {
  AppendNameColumns(out, name);
  for (const DownloadColumn& column : format.line) {
    FigureText text;
    AppendColumn(out, column.width, ShownText(text, column.shown, ColumnValue(column, figures)));
  }
  out += kLineEnd;
}

void AppendHeaderLine(std::string& out, const SectionFormat& format) {
  AppendNameColumns(out, format.keyword);
  for (const DownloadColumn& column : format.line) {
    AppendColumn(out, column.width, column.heading);
  }
  out += kLineEnd;
}

// A line of a section, with the figure it is listed by.
struct Listed {
  double first;  // what its first column shows
  const DownloadLine* line;
};

// One section: header, up to kPlayersPerSection player lines, the totals line, a blank line.
void AppendSection(std::string& out, const SectionFormat& format, std::span<const Listed> lines) {
  AppendHeaderLine(out, format);
  Figures totals{};
  for (const Listed& listed : lines) {
    const DownloadLine& line = *listed.line;
    AppendFiguresLine(out, line.name, format, line.figures);
    for (std::size_t stat = 0; stat < kStatCount; ++stat) totals[stat] += line.figures[stat];
  }
  AppendFiguresLine(out, kTotalsName, format, totals);
  out += kLineEnd;
}

void AppendSections(std::string& out, Section section, const std::vector<DownloadLine>& team) {
  const SectionFormat& format = FormatOf(section);
  std::vector<Listed> lines;
  for (const DownloadLine& line : team) {
    if (!line.sections[static_cast<std::size_t>(section)]) continue;
    lines.push_back({ColumnValue(format.line.front(), line.figures), &line});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Listed& a, const Listed& b) {
    return a.first != b.first ? a.first > b.first : a.line->name < b.line->name;
  });
  if (lines.empty()) return AppendSection(out, format, {});
  for (std::size_t start = 0; start < lines.size(); start += kPlayersPerSection) {
    const std::size_t count = std::min(kPlayersPerSection, lines.size() - start);
    AppendSection(out, format, std::span(lines).subspan(start, count));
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
