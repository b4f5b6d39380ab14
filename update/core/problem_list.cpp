// The problem players list: the starters no section reader wrote, as the report lists them.
#include "update/core/problem_list.hpp"

#include <algorithm>
#include <ctime>

#include "league/tables.hpp"
#include "platform/core/text.hpp"
#include "platform/core/text_files.hpp"

namespace tabulon {
namespace {

// The width the heading lines are centred in.
constexpr int kReportWidth = 78;

// How many starters were not updated, in words.
std::string NotUpdated(int count) {
  // For example, 1 gives "1 starter not updated" and 3 gives "3 starters not updated".
  if (count == 0) return "every starter updated";
  return std::to_string(count) + (count == 1 ? " starter" : " starters") + " not updated";
}

// The listed starters in three columns, each as wide as its longest entry or heading.
void AddPlayerColumns(std::vector<std::string>& lines, const StarterIndex& index,
                      const Owners& owners) {
  struct Row {
    std::string player, slot, team;
  };
  // The heading row is measured with the players, so each column is at least as wide as its
  // heading.
  std::vector<Row> rows = {{"PLAYER", "SLOT", "TEAM"}};
  for (const StarterEntry& entry : index) {
    if (!IsProblemPlayer(entry)) continue;
    rows.push_back(
        {TrimRight(entry.PlayerName), SlotName(entry.Slot), owners.OwnerTeam(entry.OwnerNumber)});
  }
  std::size_t player_width = 0;
  std::size_t slot_width = 0;
  for (const Row& row : rows) {
    player_width = std::max(player_width, row.player.size());
    slot_width = std::max(slot_width, row.slot.size());
  }
  // The player and slot columns are padded to their widest entry plus three spaces; the team
  // column is left unpadded. With a longest name of 12 characters, the slot column starts after
  // 15.
  constexpr std::size_t kGap = 3;
  for (Row& row : rows) {
    row.player.resize(player_width + kGap, ' ');
    row.slot.resize(slot_width + kGap, ' ');
    lines.push_back(row.player + row.slot + row.team);
  }
}

}  // namespace

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // "YYYY-MM-DD" needs 11 bytes with its terminator, so 16 is room enough.
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

bool IsProblemPlayer(const StarterEntry& entry) {
  // Updated 0 means no section reader wrote the record; the slot test keeps bench players off the
  // list.
  return entry.Updated == 0 && entry.Slot < kBenchSlot;
}

std::vector<std::string> ProblemReportLines(const StarterIndex& index, const Owners& owners,
                                            const ReportDay& day) {
  std::vector<std::string> lines = {
      Centered("PROBLEM PLAYERS", kReportWidth),
      " ",
      Centered("The following starter's stat files were not updated", kReportWidth),
      Centered("This may be due to spelling errors or the fact that they", kReportWidth),
      Centered("did not have any stats listed in the download file", kReportWidth),
      "   ",
  };
  // The same predicate that AddPlayerColumns uses, so the count in the summary line matches the
  // rows listed.
  const auto count = static_cast<int>(std::count_if(index.begin(), index.end(), IsProblemPlayer));
  lines.push_back("Week " + ShownWeek(day.week) + " update, " + day.date + ": " +
                  NotUpdated(count));
  // With no problem players there is neither a blank line nor a table, only the headings and the
  // summary.
  if (count == 0) return lines;
  lines.emplace_back();
  AddPlayerColumns(lines, index, owners);
  return lines;
}

std::string FailureText(const TrappedFailure& failure) {
  std::string text = "error " + std::to_string(failure.Number());
  if (!ErrorText(failure.Number()).empty()) text += " (" + ErrorText(failure.Number()) + ")";
  // A failure that carries a name is reported against that file; one without a name is put down to
  // the printer, with its reason added when there is one.
  if (!failure.Name().empty()) return text + ": " + failure.Name();
  text += ": the printer";
  return failure.Why().empty() ? text : text + " (" + failure.Why() + ")";
}

void RequireProblemReportWritable(const std::string& file) {
  // Its temporary file is made beside it, and removed again unwritten.
  const TextWriter unused(file);
}

void WriteProblemReport(const std::string& file, const std::vector<std::string>& lines) {
  TextWriter writer(file);
  for (const std::string& line : lines) writer.WriteLine(line);
  writer.Close();
}

}  // namespace tabulon
