// Reading weekly statistics files into season-to-date sums.
#include "capture/reading/season_totals.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "capture/reading/capture_error.hpp"
#include "capture/reading/csv_reader.hpp"
#include "capture/reading/text_encoding.hpp"
#include "capture/reading/text_index.hpp"

namespace tabulon::capture {
namespace {

// A figure beyond this is no football statistic; refusing it keeps every sum far inside what a
// double holds exactly and what the download file can print.
constexpr double kLargestFigure = 1e6;
constexpr char kLargestFigureText[] = "a week's figure lies between -1000000 and 1000000";
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
constexpr std::string_view kRegularSeason = "REG";
constexpr std::string_view kPostseason = "POST";
constexpr std::string_view kNotAvailable = "NA";
constexpr int kLastSeasonOf17Weeks = 2020;

// A column by its name in the newer files, and the older name where the two differ.
struct ColumnName {
  std::string_view name;
  std::string_view older = {};
};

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
static_assert(std::none_of(kStatColumns.begin(), kStatColumns.end(),
                           [](const ColumnName& column) { return column.name.empty(); }),
              "every figure of the download file has its column in the statistics files");

constexpr ColumnName kDisplayNameColumn = {"player_display_name"};
constexpr ColumnName kShortNameColumn = {"player_name"};
constexpr ColumnName kIdColumn = {"player_id"};
constexpr ColumnName kPositionColumn = {"position"};
constexpr ColumnName kTeamColumn = {"team", "recent_team"};
constexpr ColumnName kSeasonColumn = {"season"};
constexpr ColumnName kWeekColumn = {"week"};
constexpr ColumnName kSeasonTypeColumn = {"season_type"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string_view TrimBlanks(std::string_view text) {
  // Nearly every cell has no blank about it, which one look at each end tells.
  if (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()))) return text;
  return WithoutBlanks(text);
}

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

std::string Described(const ColumnName& column) {
  if (column.older.empty()) return Quoted(column.name);
  return Quoted(column.name) + " (or " + Quoted(column.older) + ")";
}

// Where a file holds each column it is read by; kNoColumn for a column it does not have.
struct Layout {
  std::size_t width = 0;  // fields per row
  std::size_t display_name = kNoColumn;
  std::size_t short_name = kNoColumn;
  std::size_t id = kNoColumn;
  std::size_t position = kNoColumn;
  std::size_t team = kNoColumn;
  std::size_t season = kNoColumn;
  std::size_t week = kNoColumn;
  std::size_t season_type = kNoColumn;
  std::array<std::size_t, kStatCount> stats{};
  std::uint16_t present = 0;  // the statistics the file has, a bit each
};

std::size_t FindColumn(std::span<const std::string_view> header, const ColumnName& column) {
  for (const std::string_view name : {column.name, column.older}) {
    if (name.empty()) continue;
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (SameName(header[i], name)) return i;
    }
  }
  return kNoColumn;
}

std::size_t RequireColumn(std::span<const std::string_view> header, const ColumnName& column) {
  const std::size_t found = FindColumn(header, column);
  if (found == kNoColumn) throw CaptureError("the header has no column " + Described(column));
  return found;
}

constexpr std::uint16_t StatBit(std::size_t stat) { return static_cast<std::uint16_t>(1u << stat); }

// A file must say who played, for whom and when; of the statistics it has what it has (the
// older generation puts offence and defence in two files), but at least one.
Layout ReadLayout(std::span<const std::string_view> header) {
  Layout layout;
  layout.width = header.size();
  layout.display_name = FindColumn(header, kDisplayNameColumn);
  layout.short_name = FindColumn(header, kShortNameColumn);
  if (layout.display_name == kNoColumn && layout.short_name == kNoColumn) {
    throw CaptureError("the header has no column " + Quoted(kDisplayNameColumn.name) + " (or " +
                       Quoted(kShortNameColumn.name) + ")");
  }
  layout.id = FindColumn(header, kIdColumn);
  layout.position = FindColumn(header, kPositionColumn);
  layout.team = RequireColumn(header, kTeamColumn);
  layout.season = RequireColumn(header, kSeasonColumn);
  layout.week = RequireColumn(header, kWeekColumn);
  layout.season_type = FindColumn(header, kSeasonTypeColumn);
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    layout.stats[stat] = FindColumn(header, kStatColumns[stat]);
    if (layout.stats[stat] != kNoColumn) layout.present |= StatBit(stat);
  }
  if (layout.present == 0) {
    throw CaptureError("the header has none of the statistics columns (such as " +
                       Quoted(kStatColumns[kPassAtt].name) + " or " +
                       Quoted(kStatColumns[kSacks].name) + ")");
  }
  return layout;
}

enum class SeasonPart { kRegular, kPost, kOther };

// One data row as read, before the filters.
struct Row {
  std::string_view name;
  bool short_name = false;
  std::string_view id;
  std::string_view position;
  std::string_view team;
  SeasonPart part = SeasonPart::kOther;
  int season = 0;
  int week = 0;
  Figures figures{};
};

[[noreturn]] void BadCell(long line, std::string_view column, std::string_view cell,
                          std::string_view wanted) {
  throw CaptureError("line " + std::to_string(line) + ": " + Quoted(column) + " holds " +
                     Quoted(cell) + ", which is not " + std::string(wanted));
}

// A number written as one, but beyond what its column can hold: told as such, not as "not a
// number", so the commissioner looks at the figure rather than at its form.
[[noreturn]] void CellTooLarge(long line, std::string_view column, std::string_view cell,
                               std::string_view bound) {
  throw CaptureError("line " + std::to_string(line) + ": " + Quoted(column) + " holds " +
                     Quoted(cell) + ", which is too large: " + std::string(bound));
}

// Most cells of a statistics file are a few digits, with no blank or sign about them: read as
// such first they are exact, and several times quicker than by the general reading.
constexpr std::size_t kMostWholeDigits = 9;

bool ReadDigits(std::string_view text, long& value) {
  if (text.empty() || text.size() > kMostWholeDigits) return false;
  long whole = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    whole = whole * 10 + (c - '0');
  }
  value = whole;
  return true;
}

int WholeCell(std::string_view cell, long line, std::string_view column) {
  if (long digits = 0; ReadDigits(cell, digits) && digits <= INT_MAX) {
    return static_cast<int>(digits);
  }
  const std::string_view text = TrimBlanks(cell);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
    CellTooLarge(line, column, cell, "a season or week is a number of a few digits");
  }
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    BadCell(line, column, cell, "a whole number");
  }
  return value;
}

// Whether a number's written exponent is negative: a value from_chars finds out of range is then
// too small to be told from 0, not too large.
bool ExponentBelowZero(std::string_view text) {
  const std::size_t exponent = text.find_first_of("eE");
  return exponent != std::string_view::npos && exponent + 1 < text.size() &&
         text[exponent + 1] == '-';
}

// A statistic: empty and NA cells are 0.
double FigureCell(std::string_view cell, long line, std::string_view column) {
  if (long digits = 0; ReadDigits(cell, digits)) {
    const auto value = static_cast<double>(digits);  // exact: nine digits at most
    if (value <= kLargestFigure) return value;
  }
  const std::string_view text = TrimBlanks(cell);
  if (text.empty() || text == kNotAvailable) return 0.0;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole_text = end == text.data() + text.size();
  const bool overflow = error == std::errc::result_out_of_range && !ExponentBelowZero(text);
  if (whole_text && (overflow || (error == std::errc() && std::isfinite(value) &&
                                  std::fabs(value) > kLargestFigure))) {
    CellTooLarge(line, column, cell, kLargestFigureText);
  }
  if (whole_text && error == std::errc::result_out_of_range) {
    throw CaptureError("line " + std::to_string(line) + ": " + Quoted(column) + " holds " +
                       Quoted(cell) + ", which is too close to 0 to be read");
  }
  if (error != std::errc() || !whole_text || !std::isfinite(value)) {
    BadCell(line, column, cell, "a number");
  }
  return value;
}

// Regular season or post-season: as the row says, or, in a file that does not say, by the
// length of that season's regular season.
SeasonPart PartOf(std::span<const std::string_view> fields, const Layout& layout, const Row& row) {
  if (layout.season_type == kNoColumn) {
    return row.week <= RegularSeasonWeeks(row.season) ? SeasonPart::kRegular : SeasonPart::kPost;
  }
  const std::string_view type = TrimBlanks(fields[layout.season_type]);
  if (type == kRegularSeason) return SeasonPart::kRegular;
  if (type == kPostseason) return SeasonPart::kPost;
  return SeasonPart::kOther;  // a pre-season row, say
}

std::string_view Field(std::span<const std::string_view> fields, std::size_t column) {
  return column == kNoColumn ? std::string_view() : TrimBlanks(fields[column]);
}

Row ReadRow(std::span<const std::string_view> fields, const Layout& layout, long line) {
  if (fields.size() != layout.width) {
    throw CaptureError("line " + std::to_string(line) + ": " + std::to_string(fields.size()) +
                       " fields where the header has " + std::to_string(layout.width));
  }
  Row row;
  row.name = Field(fields, layout.display_name);
  if (row.name.empty()) {
    row.name = Field(fields, layout.short_name);
    row.short_name = !row.name.empty();
  }
  row.id = Field(fields, layout.id);
  row.position = Field(fields, layout.position);
  row.team = Field(fields, layout.team);
  row.season = WholeCell(fields[layout.season], line, kSeasonColumn.name);
  row.week = WholeCell(fields[layout.week], line, kWeekColumn.name);
  row.part = PartOf(fields, layout, row);
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    if (layout.stats[stat] == kNoColumn) continue;
    row.figures[stat] = FigureCell(fields[layout.stats[stat]], line, kStatColumns[stat].name);
  }
  return row;
}

// The weeks a team has a row in, a bit each.
using WeekBits = std::uint32_t;
static_assert(kLastWeek < 32);

constexpr WeekBits WeekBit(int week) { return WeekBits{1} << static_cast<unsigned>(week); }

void AddOnce(std::vector<std::string>& list, std::string_view item) {
  if (item.empty() || std::find(list.begin(), list.end(), item) != list.end()) return;
  list.emplace_back(item);
}

}  // namespace

int RegularSeasonWeeks(int season) { return season <= kLastSeasonOf17Weeks ? 17 : 18; }

const WeekFigures* WeeklyFigures::Of(std::size_t player, int week) const {
  if (player >= places_.size() || week < 1 || week > kLastWeek) return nullptr;
  const std::uint32_t place = places_[player][static_cast<std::size_t>(week)];
  if (place == 0) return nullptr;
  return &blocks_[(place - 1) / kBlockWeeks][(place - 1) % kBlockWeeks];
}

Figures WeeklyFigures::Through(std::size_t player, int week) const {
  Figures sums{};
  for (int w = 1; w <= week; ++w) {
    if (const WeekFigures* figures = Of(player, w)) {
      for (std::size_t stat = 0; stat < kStatCount; ++stat) sums[stat] += (*figures)[stat];
    }
  }
  return sums;
}

WeekFigures& WeeklyFigures::Room(std::size_t player, int week) {
  if (player >= places_.size()) places_.resize(player + 1, {});
  std::uint32_t& place = places_[player][static_cast<std::size_t>(week)];
  if (place == 0) {
    if (rows_ % kBlockWeeks == 0) blocks_.push_back(std::make_unique<WeekFigures[]>(kBlockWeeks));
    place = static_cast<std::uint32_t>(++rows_);
  }
  return blocks_[(place - 1) / kBlockWeeks][(place - 1) % kBlockWeeks];
}

// Room for more players than a season has, made once: the memory is only taken as players come,
// page by page, where a vector that grows moves every player to fresh pages each time it doubles.
constexpr std::size_t kRoomForPlayers = 4096;
constexpr std::size_t kNoPlayer = static_cast<std::size_t>(-1);

// The running sums while the files are read.
class SeasonReader::Summer {
 public:
  explicit Summer(const SeasonFilter& filter) : filter_(filter) {
    totals_.season = filter.season.value_or(0);
    totals_.players.reserve(kRoomForPlayers);
    weeks_.reserve(kRoomForPlayers);
    next_.reserve(kRoomForPlayers);
    if (filter.by_week) totals_.weekly.Reserve(kRoomForPlayers);
  }

  void StartFile(const Layout& layout);
  void Add(const Row& row, long line, bool utf8_so_far);
  void EndFile(bool utf8);
  SeasonTotals Finish();

 private:
  // What is known of a player's week beside his sums: which file gave its row, and which
  // statistics of it have been summed, so no statistic of a week is summed twice. The two lie
  // side by side, as a row looks at both.
  struct Week {
    int file = 0;  // 1 + the file's number; 0 for no row yet
    std::uint16_t summed = 0;
  };
  struct Weeks {
    std::array<Week, kLastWeek + 1> week{};
    int name_file = 0;  // 1 + the number of the file his name was taken from
  };

  bool InSeason(const Row& row, long line);
  void Tally(const Row& row);
  std::size_t PlayerOf(const Row& row);  // the player's place in totals_.players
  std::size_t LookUpPlayer(const Row& row);
  void CheckWeek(const Row& row, std::size_t at, long line, bool utf8_so_far);
  void TakeName(const Row& row, std::size_t at);
  void KeepWeek(const Row& row, std::size_t at);

  SeasonFilter filter_;  // a copy: the reader may be given a temporary
  SeasonTotals totals_;
  TextIndex players_;         // numbered as their places in totals_.players
  std::string key_;           // a player's key where the files have no ids, kept for its room
  std::vector<Weeks> weeks_;  // beside totals_.players
  // Beside totals_.players: the player whose row came after each one's the last time, if any.
  std::vector<std::size_t> next_;
  std::size_t previous_ = kNoPlayer;  // the player of the row before
  TextIndex teams_;
  std::vector<WeekBits> team_weeks_;  // by team number: the weeks with a regular-season row
  int file_ = 0;                      // 1 + the number of the file being read
  std::uint16_t present_ = 0;
};

void SeasonReader::Summer::StartFile(const Layout& layout) {
  ++file_;
  present_ = layout.present;
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    totals_.columns[stat] = totals_.columns[stat] || (present_ & StatBit(stat)) != 0;
  }
  totals_.ids = totals_.ids || layout.id != kNoColumn;
}

bool SeasonReader::Summer::InSeason(const Row& row, long line) {
  if (totals_.lowest_season == 0 || row.season < totals_.lowest_season) {
    totals_.lowest_season = row.season;
  }
  totals_.highest_season = std::max(totals_.highest_season, row.season);
  if (filter_.season) return row.season == *filter_.season;
  if (totals_.season == 0) totals_.season = row.season;
  if (row.season != totals_.season) {
    throw CaptureError("line " + std::to_string(line) + ": rows of seasons " +
                       std::to_string(totals_.season) + " and " + std::to_string(row.season) +
                       "; choose one with --season");
  }
  return true;
}

// Every row of the season counts here, whether it is summed or not: the weeks' rows tell how
// far the season in the file has been played.
void SeasonReader::Summer::Tally(const Row& row) {
  WeekRows& week = totals_.weeks[static_cast<std::size_t>(row.week)];
  if (row.part == SeasonPart::kPost) {
    ++week.post;
    return;
  }
  ++week.regular;
  if (row.team.empty()) return;
  const std::size_t team = teams_.NumberOf(row.team);
  if (team == team_weeks_.size()) team_weeks_.push_back(0);
  team_weeks_[team] |= WeekBit(row.week);
}

std::size_t SeasonReader::Summer::PlayerOf(const Row& row) {
  // A file lists its players in the same order week after week: the player who came after the
  // last row's player the time before is most likely this row's, and is tried first.
  const std::size_t expected = previous_ == kNoPlayer ? kNoPlayer : next_[previous_];
  const bool as_expected =
      expected != kNoPlayer && !row.id.empty() && totals_.players[expected].id == row.id;
  const std::size_t at = as_expected ? expected : LookUpPlayer(row);
  if (previous_ != kNoPlayer) next_[previous_] = at;
  previous_ = at;
  // What the next row most likely needs is fetched from memory while that row is read.
  if (const std::size_t next = next_[at]; next != kNoPlayer) {
    __builtin_prefetch(&totals_.players[next].id);
    __builtin_prefetch(&totals_.players[next].sums);
    __builtin_prefetch(&weeks_[next]);
  }
  return at;
}

std::size_t SeasonReader::Summer::LookUpPlayer(const Row& row) {
  // Without ids, name and team together tell two players of one name apart.
  std::string_view key = row.id;
  if (key.empty()) {
    key_.assign(row.name).append(1, '\n').append(row.team);
    key = key_;
  }
  const std::size_t at = players_.NumberOf(key);
  if (at == totals_.players.size()) {
    totals_.players.emplace_back();
    totals_.players.back().id = std::string(row.id);
    weeks_.emplace_back();
    next_.push_back(kNoPlayer);
  }
  return at;
}

void SeasonReader::Summer::CheckWeek(const Row& row, std::size_t at, long line, bool utf8_so_far) {
  Week& week = weeks_[at].week[static_cast<std::size_t>(row.week)];
  const auto name = [&] {
    return utf8_so_far ? std::string(row.name) : Windows1252ToUtf8(row.name);
  };
  if (week.file == file_) {
    throw CaptureError("line " + std::to_string(line) + ": a second row for " + name() +
                       " in week " + std::to_string(row.week));
  }
  if ((week.summed & present_) != 0) {
    throw CaptureError("line " + std::to_string(line) + ": " + name() + "'s week " +
                       std::to_string(row.week) +
                       " has statistics an earlier file already gave; give each statistic in "
                       "one file only");
  }
  week.file = file_;
  week.summed |= present_;
}

// The name of the latest week, a full name rather than a short one whatever its week.
void SeasonReader::Summer::TakeName(const Row& row, std::size_t at) {
  CsvPlayer& player = totals_.players[at];
  const bool fuller = player.short_name && !row.short_name;
  const bool later = row.week >= player.latest_week && (player.short_name || !row.short_name);
  if (player.name.empty() || fuller || later) {
    player.name.assign(row.name);  // into the room the last name took: most rows repeat it
    player.short_name = row.short_name;
    weeks_[at].name_file = file_;
  }
}

// Two files may each give some statistics of one week (the older offence and defence files):
// they add up in the week's one room.
void SeasonReader::Summer::KeepWeek(const Row& row, std::size_t at) {
  WeekFigures& week = totals_.weekly.Room(at, row.week);
  for (std::size_t stat = 0; stat < kStatCount; ++stat) {
    week[stat] += static_cast<float>(row.figures[stat]);
  }
}

void SeasonReader::Summer::Add(const Row& row, long line, bool utf8_so_far) {
  ++totals_.rows;
  if (!InSeason(row, line) || row.part == SeasonPart::kOther) return;
  if (row.week < 1 || row.week > kLastWeek) return;
  Tally(row);
  const bool post = row.part == SeasonPart::kPost;
  if (post && !filter_.postseason) return;
  totals_.last_week = std::max(totals_.last_week, row.week);
  if (row.week > filter_.week || row.name.empty()) return;

  const std::size_t at = PlayerOf(row);
  CheckWeek(row, at, line, utf8_so_far);
  CsvPlayer& player = totals_.players[at];
  for (std::size_t stat = 0; stat < kStatCount; ++stat) player.sums[stat] += row.figures[stat];
  if (filter_.by_week) KeepWeek(row, at);
  TakeName(row, at);
  // The team of his latest row is among his teams already; most rows are of that team.
  if (row.team != player.team) AddOnce(player.teams, row.team);
  if (row.week >= player.latest_week) {
    player.latest_week = row.week;
    player.team.assign(row.team);
  }
  AddOnce(player.positions, row.position);
  ++totals_.counted_rows;
}

// A file that turned out not to be UTF-8 was a spreadsheet's Windows-1252: the names it gave
// are decoded as such now that the whole file is known.
void SeasonReader::Summer::EndFile(bool utf8) {
  if (utf8) return;
  for (std::size_t at = 0; at < totals_.players.size(); ++at) {
    if (weeks_[at].name_file != file_) continue;
    totals_.players[at].name = Windows1252ToUtf8(totals_.players[at].name);
    weeks_[at].name_file = 0;
  }
}

SeasonTotals SeasonReader::Summer::Finish() {
  for (std::size_t week = 1; week <= kLastWeek; ++week) {
    const WeekBits bit = WeekBit(static_cast<int>(week));
    totals_.weeks[week].teams =
        static_cast<int>(std::count_if(team_weeks_.begin(), team_weeks_.end(),
                                       [bit](const WeekBits weeks) { return (weeks & bit) != 0; }));
  }
  return std::move(totals_);
}

SeasonReader::SeasonReader(const SeasonFilter& filter)
    : summer_(std::make_unique<Summer>(filter)) {}

SeasonReader::~SeasonReader() = default;

bool SeasonReader::Read(std::istream& in) {
  CsvReader reader(in);
  std::span<const std::string_view> fields;
  try {
    if (!reader.ReadRecord(fields)) throw CaptureError("the file is empty: it has no header row");
    const Layout layout = ReadLayout(fields);
    summer_->StartFile(layout);
    while (reader.ReadRecord(fields)) {
      summer_->Add(ReadRow(fields, layout, reader.RecordLine()), reader.RecordLine(),
                   reader.IsUtf8());
    }
  } catch (const CsvError& error) {
    throw CaptureError(error.what());
  }
  summer_->EndFile(reader.IsUtf8());
  return reader.IsUtf8();
}

SeasonTotals SeasonReader::Finish() { return summer_->Finish(); }

void RequireStatisticsHeader(std::span<const std::string_view> header) { ReadLayout(header); }

SeasonTotals ReadSeasonTotals(std::istream& in, const SeasonFilter& filter) {
  SeasonReader reader(filter);
  reader.Read(in);
  return reader.Finish();
}

}  // namespace tabulon::capture
