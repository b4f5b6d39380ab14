// The update's player display, drawn when it can be seen.
#include "update/screens/player_display.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "league/tables.hpp"
#include "platform/core/text.hpp"

namespace tabulon {
namespace {

void SetPlayerColors(TextScreen& screen, int display_count) {
  if (display_count % 2 != 0) {
    screen.SetColor(PcColor::kBlue, PcColor::kLightGrey);
  } else {
    screen.SetColor(PcColor::kLightGrey, PcColor::kBlue);
  }
}

// Prints `text` as CenterText(text, kScreenColumns) gives it, as one whole row: the name line
// (a name of at most 20 characters, a slot and a team) and the figure line (at most 64) always
// fit, so every player takes exactly two rows, which dropping unseen players relies on.
void PrintCenteredRow(TextScreen& screen, std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  text = start == std::string_view::npos
             ? std::string_view()
             : text.substr(start, text.find_last_not_of(' ') - start + 1);
  text = text.substr(0, kScreenColumns);
  std::array<char, kScreenColumns> row;
  row.fill(' ');
  std::copy(text.begin(), text.end(), row.begin() + (kScreenColumns - text.size()) / 2);
  screen.Print(std::string_view(row.data(), row.size()));
}

// The label shown before a column's weekly figure, by the figure the column reads: the first of a
// section's columns names the section too. Every figure has one (the compiler checks the switch
// is whole), and each figure is one column of one section (update/core/download_format.hpp).
std::string_view LabelOf(DownloadFigure figure) {
  switch (figure) {
    case kPassAtt: return "PASSING: ATT:";
    case kPassComp: return " COMP:";
    case kPassYards: return " YARDS:";
    case kPassTD: return " TD:";
    case kPassInt: return " INT:";
    case kRec: return "RECEIVING: NO:";
    case kRecYards: return " YARDS:";
    case kRecTD: return " TDs: ";
    case kDefInt: return "INTERCEPTIONS:";
    case kDefTD: return " TDs:";
    case kSacks: return "QB SACKS:";
    case kRushAtt: return "RUSHING: ATT:";
    case kRushYards: return " YARDS:";
    case kRushTD: return " TDs:";
    case kDownloadFigureCount: break;
  }
  return "";
}

// "PASSING: ATT:21 COMP:15 ...": each column's label and the weekly figure it wrote.
std::string FigureLine(const PlayerRecord& record, std::span<const SectionColumn> columns) {
  constexpr std::size_t kLongestFigureLine = 64;  // the passing line, figures at their widest
  std::string line;
  line.reserve(kLongestFigureLine);
  for (const SectionColumn& column : columns) {
    line += LabelOf(column.figure);
    line += column.week != nullptr ? FormatInteger(record.*column.week)
                                   : FormatSingle(record.*column.week_single);
  }
  return line;
}

// "Joe Passer  QB  Falcons": the record's name, slot and NFL team.
std::string NameLine(const PlayerRecord& record) {
  const std::string& slot = SlotName(record.Slot);
  const std::string& team = TeamName(record.NflTeam);
  std::string line;
  line.reserve(record.Name.size() + slot.size() + team.size() + 4);
  line.append(record.Name).append("  ").append(slot).append("  ").append(team);
  return line;
}

}  // namespace

PlayerDisplay::~PlayerDisplay() {
  try {
    DrawOwed();
  } catch (...) {
    // Only the terminal's output can fail here, and the failure that ended the update is the
    // one to report.
  }
}

void PlayerDisplay::Add(const PlayerRecord& record, std::span<const SectionColumn> columns,
                        int& display_count) {
  ++display_count;
  if (count_ == kPlayersToFillScreen) {
    // Covered by the players owed after it, whether drawn or not.
    first_ = (first_ + 1) % owed_.size();
    --count_;
  }
  Owed& player = owed_[(first_ + count_) % owed_.size()];
  player.record = record;  // the name's room is used again
  player.columns = columns;
  player.display_count = display_count;
  ++count_;
  // Rows cover earlier ones whole only when they begin at the first column, as they always do
  // on the cleared display; anything else is drawn at once.
  if (count_ == 1 && console_.CursorCol() != 1) {
    DrawOwed();
    return;
  }
  if (console_.ShowIsDue()) DrawOwed();
}

void PlayerDisplay::DrawOwed() {
  if (count_ == 0) return;
  for (std::size_t i = 0; i < count_; ++i) Draw(owed_[(first_ + i) % owed_.size()]);
  count_ = 0;
  first_ = 0;
  console_.ShowIfDue();
}

void PlayerDisplay::Draw(const Owed& player) {
  // Straight onto the screen, shown once the whole run of players is drawn: a show halfway
  // through would put a screen on the terminal that the update never had.
  TextScreen& screen = console_.Screen();
  SetPlayerColors(screen, player.display_count);
  PrintCenteredRow(screen, NameLine(player.record));
  screen.NewLine();
  PrintCenteredRow(screen, FigureLine(player.record, player.columns));
  screen.NewLine();
}

}  // namespace tabulon
