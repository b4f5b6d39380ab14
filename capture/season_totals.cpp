// Reading the weekly statistics file into season-to-date sums.
#include "capture/season_totals.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "capture/capture_error.hpp"
#include "capture/csv_reader.hpp"

namespace tabulon::capture {
namespace {

// A figure beyond this is no football statistic; refusing it keeps every sum far inside what a
// double holds exactly and what the download file can print.
constexpr double kLargestFigure = 1e6;
// Marks a column the header lacks: FindColumn returns it, and ReadRow reads an optional column
// (names, id) only when its place is not this.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
// Season types are compared after trimming but with case kept, so "reg" or "Post" counts as
// neither and such a row is skipped.
constexpr std::string_view kRegularSeason = "REG";
constexpr std::string_view kPostseason = "POST";
constexpr std::string_view kNotAvailable = "NA";

// A column by its name in the newer files, and the older name where the two differ.
struct ColumnName {
  std::string_view name;
  std::string_view older = {};
};

// Kept in the order of the Figures entries: ReadLayout and ReadRow use one index for this table,
// Layout::stats and Row::figures, and an error names the newer column name even when the file used
// the older one.
constexpr std::array<ColumnName, kStatCount> kStatColumns = {{
    {"attempts"},
    {"completions"},
    {"passing_yards"},
    {"passing_tds"},
    {"passing_interceptions", "interceptions"},
    {"carries"},
    {"rushing_yards"},
    {"rushing_tds"},
    {"receptions"},
    {"receiving_yards"},
    {"receiving_tds"},
    {"def_interceptions"},
    {"def_tds"},
    {"def_sacks"},
}};

constexpr ColumnName kDisplayNameColumn = {"player_display_name"};
constexpr ColumnName kShortNameColumn = {"player_name"};
constexpr ColumnName kIdColumn = {"player_id"};
constexpr ColumnName kTeamColumn = {"team", "recent_team"};
constexpr ColumnName kSeasonColumn = {"season"};
constexpr ColumnName kWeekColumn = {"week"};
constexpr ColumnName kSeasonTypeColumn = {"season_type"};

// Only spaces and tabs are trimmed, at both ends.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// `name` must be lowercase already; the header is trimmed and its ASCII capitals folded, so "
// Season " matches "season" but "seasons" does not.
bool SameName(std::string_view header, std::string_view name) {
  header = TrimBlanks(header);
  if (header.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = header[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// For example "team" (or "recent_team"), as a missing-column error shows it.
std::string Described(const ColumnName& column) {
  if (column.older.empty()) return Quoted(column.name);
  return Quoted(column.name) + " (or " + Quoted(column.older) + ")";
}

// Where the file holds each column it is read by.
struct Layout {
  // Every data row must have exactly this many fields, or ReadRow throws.
  std::size_t width = 0;  // fields per row
  std::size_t display_name = kNoColumn;
  std::size_t short_name = kNoColumn;
  std::size_t id = kNoColumn;
  std::size_t team = kNoColumn;
  std::size_t season = kNoColumn;
  std::size_t week = kNoColumn;
  std::size_t season_type = kNoColumn;
  std::array<std::size_t, kStatCount> stats{};
};

// The newer name is looked for across the whole header before the older one, and the leftmost
// match wins where a name repeats.
std::size_t FindColumn(const std::vector<std::string>& header, const ColumnName& column) {
  for (const std::string_view name : {column.name, column.older}) {
    if (name.empty()) continue;
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (SameName(header[i], name)) return i;
    }
  }
  return kNoColumn;
}

std::size_t RequireColumn(const std::vector<std::string>& header, const ColumnName& column) {
  const std::size_t found = FindColumn(header, column);
  if (found == kNoColumn) throw CaptureError("the header has no column " + Described(column));
  return found;
}

// A name column of either kind is needed; the id is optional; team, season, week, season type and
// every statistic are required, and the first one missing is what the error names.
Layout ReadLayout(const std::vector<std::string>& header) {
  Layout layout;
  layout.width = header.size();
  layout.display_name = FindColumn(header, kDisplayNameColumn);
  layout.short_name = FindColumn(header, kShortNameColumn);
  if (layout.display_name == kNoColumn && layout.short_name == kNoColumn) {
    throw CaptureError("the header has no column " + Quoted(kDisplayNameColumn.name) + " (or " +
                       Quoted(kShortNameColumn.name) + ")");
  }
  layout.id = FindColumn(header, kIdColumn);
  layout.team = RequireColumn(header, kTeamColumn);
  layout.season = RequireColumn(header, kSeasonColumn);
  layout.week = RequireColumn(header, kWeekColumn);
  layout.season_type = RequireColumn(header, kSeasonTypeColumn);
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    layout.stats[stat] = RequireColumn(header, kStatColumns[stat]);
  }
  return layout;
}

// One data row as read, before the filters.
struct Row {
  // Views into the fields of the record just read: valid only until the next record is read, so
  // Summer copies what it keeps into strings.
  std::string_view name;
  std::string_view id;
  std::string_view team;
  std::string_view season_type;
  int season = 0;
  int week = 0;
  Figures figures{};
};

[[noreturn]] void BadCell(long line, std::string_view column, std::string_view cell,
                          std::string_view wanted) {
  throw CaptureError("line " + std::to_string(line) + ": " + Quoted(column) + " holds " +
                     Quoted(cell) + ", which is not " + std::string(wanted));
}

// from_chars takes no leading '+' and no trailing text: "3 " gives 3, "3a" or an empty cell
// throws, and the error quotes the cell untrimmed.
int WholeCell(std::string_view cell, long line, std::string_view column) {
  const std::string_view text = TrimBlanks(cell);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    BadCell(line, column, cell, "a whole number");
  }
  return value;
}

// A statistic: empty and NA cells are 0.
double FigureCell(std::string_view cell, long line, std::string_view column) {
  const std::string_view text = TrimBlanks(cell);
  if (text.empty() || text == kNotAvailable) return 0.0;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", hence the finiteness check; with the 1e6 bound, "2.5e7" is
  // refused while "-3" is kept.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) > kLargestFigure) {
    BadCell(line, column, cell, "a number");
  }
  return value;
}

// The field count is checked first, so every column place in `layout` is inside `fields`.
Row ReadRow(const std::vector<std::string>& fields, const Layout& layout, long line) {
  if (fields.size() != layout.width) {
    throw CaptureError("line " + std::to_string(line) + ": " + std::to_string(fields.size()) +
                       " fields where the header has " + std::to_string(layout.width));
  }
  Row row;
  if (layout.display_name != kNoColumn) row.name = TrimBlanks(fields[layout.display_name]);
  // A row whose display name is empty falls back to the short name; with both empty the row keeps
  // no name and Add skips it.
  if (row.name.empty() && layout.short_name != kNoColumn) {
    row.name = TrimBlanks(fields[layout.short_name]);
  }
  if (layout.id != kNoColumn) row.id = TrimBlanks(fields[layout.id]);
  row.team = TrimBlanks(fields[layout.team]);
  row.season_type = TrimBlanks(fields[layout.season_type]);
  row.season = WholeCell(fields[layout.season], line, kSeasonColumn.name);
  row.week = WholeCell(fields[layout.week], line, kWeekColumn.name);
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    row.figures[stat] = FigureCell(fields[layout.stats[stat]], line, kStatColumns[stat].name);
  }
  return row;
}

// The running sums while the file is read.
class Summer {
 public:
  // The filter is held by reference and must outlive the Summer; with no season given, 0 lets
  // InSeason take the first row's season.
  explicit Summer(const SeasonFilter& filter) : filter_(filter) {
    totals_.season = filter.season.value_or(0);
  }

  void Add(const Row& row, long line);
  // Moves the totals out, so nothing may be added afterwards.
  SeasonTotals Finish() { return std::move(totals_); }

 private:
  bool InSeason(const Row& row, long line);
  std::size_t PlayerOf(const Row& row);  // the player's place in totals_.players

  // One bit per week (bit `week`), separate for regular and post-season rows; weeks reach only
  // kLastWeek, 22, so the shift stays inside 64 bits.
  struct WeeksSeen {
    std::uint64_t regular = 0;
    std::uint64_t post = 0;
  };

  const SeasonFilter& filter_;
  SeasonTotals totals_;
  // Player key (id, or name and team) to place in totals_.players.
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<WeeksSeen> weeks_seen_;  // beside totals_.players
};

// Called for every row, before the season-type and week filters, so even a row that would not be
// counted, such as an uncounted POST row of another season, throws when no season is chosen.
bool Summer::InSeason(const Row& row, long line) {
  if (filter_.season) return row.season == *filter_.season;
  if (totals_.season == 0) totals_.season = row.season;
  if (row.season != totals_.season) {
    throw CaptureError("line " + std::to_string(line) + ": the file holds seasons " +
                       std::to_string(totals_.season) + " and " + std::to_string(row.season) +
                       "; choose one with --season");
  }
  return true;
}

// A player with no id who changes team is keyed by a new team and so becomes a second entry.
std::size_t Summer::PlayerOf(const Row& row) {
  // Without ids, name and team together tell two players of one name apart.
  std::string key =
      row.id.empty() ? std::string(row.name) + '\n' + std::string(row.team) : std::string(row.id);
  // The value offered is the next free place, which becomes the player's place only when the key
  // is new.
  const auto [it, added] = index_.try_emplace(std::move(key), totals_.players.size());
  if (added) {
    totals_.players.emplace_back();
    totals_.players.back().id = std::string(row.id);
    weeks_seen_.emplace_back();
  }
  return it->second;
}

// Rows are counted in `rows` before any filter; last_week is raised before the week limit, so with
// filter.week 5 and REG rows up to week 10, last_week is 10 while only weeks 1 to 5 are summed.
void Summer::Add(const Row& row, long line) {
  ++totals_.rows;
  if (!InSeason(row, line)) return;
  const bool post = row.season_type == kPostseason;
  if (row.season_type != kRegularSeason && !(post && filter_.postseason)) return;
  if (row.week > totals_.last_week) totals_.last_week = row.week;
  // Weeks past the last one a season has are never summed, whatever the filter says.
  if (row.week < 1 || row.week > std::min(filter_.week, kLastWeek) || row.name.empty()) return;

  const std::size_t at = PlayerOf(row);
  CsvPlayer& player = totals_.players[at];
  // A REG and a POST row of the same week do not clash, as each type has its own mask.
  std::uint64_t& weeks = post ? weeks_seen_[at].post : weeks_seen_[at].regular;
  const std::uint64_t bit = std::uint64_t{1} << row.week;
  if ((weeks & bit) != 0) {
    throw CaptureError("line " + std::to_string(line) + ": a second row for " +
                       std::string(row.name) + " in week " + std::to_string(row.week));
  }
  weeks |= bit;

  for (std::size_t stat = 0; stat < kStatCount; ++stat) player.sums[stat] += row.figures[stat];
  // With >=, a later row of an equal week (a POST row beside a REG one) also renews the name and
  // team.
  if (row.week >= player.latest_week) {
    player.latest_week = row.week;
    player.name = std::string(row.name);
    player.team = std::string(row.team);
  }
  bool known_team = false;
  // Linear scan: a player has few teams, and the first appearance keeps its place.
  for (const std::string& team : player.teams) known_team = known_team || team == row.team;
  if (!known_team) player.teams.emplace_back(row.team);
  ++totals_.counted_rows;
}

}  // namespace

// The first record is the header; the layout is fixed from it before any data row, and CsvReader's
// errors are passed on as CaptureError with the same message.
SeasonTotals ReadSeasonTotals(std::istream& in, const SeasonFilter& filter) {
  CsvReader reader(in);
  std::vector<std::string> fields;
  try {
    if (!reader.ReadRecord(fields)) throw CaptureError("the file is empty: it has no header row");
    const Layout layout = ReadLayout(fields);
    Summer summer(filter);
    while (reader.ReadRecord(fields)) {
      // ReadRow's views point into `fields`, which Add finishes with before the next ReadRecord
      // overwrites them; RecordLine gives the line numbers errors report.
      summer.Add(ReadRow(fields, layout, reader.RecordLine()), reader.RecordLine());
    }
    return summer.Finish();
  } catch (const CsvError& error) {
    throw CaptureError(error.what());
  }
}

}  // namespace tabulon::capture
