// Building the starter index from the team files.
#include "update/starter_index.hpp"

#include <optional>

#include "league/league_files.hpp"
#include "screenkit/text.hpp"

namespace tabulon {
namespace {

// Builds the starter index from the team files: for each owner in turn it opens that owner's team
// file if it exists, then visits every roster place, moving the progress marker once per place. A
// place is skipped when its file is missing, its record reads incomplete, or it is empty; each
// other place becomes an entry holding the upper-cased "last,first" name padded to
// kPlayerNameWidth, with the owner and record numbers used to find the record again.
constexpr int kProgressRow = 13;
constexpr int kProgressCol = 37;
constexpr char kDiamond = 4;
constexpr char kLightShade = static_cast<char>(176);
constexpr char kOpenPlace[] = "open";

// A place counts as empty when its name is exactly kOpenPlace or contains the kLightShade
// character anywhere.
bool IsEmptyPlace(const std::string& name) {
  return name == kOpenPlace || name.find(kLightShade) != std::string::npos;
}

std::string FixedWidth(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

// Words 1 to 20 of the name are searched from the last: "Joe Smith" gives "Smith,Joe", a one-word
// name repeats itself, and a name with no words gives "".
std::string LastFirstName(const std::string& name) {
  WordList words;
  SplitWords("x " + name, " ", words);
  for (int k = 20; k >= 1; --k) {
    if (!words[k].empty()) return words[k] + "," + words[1];
  }
  return "";
}

void ShowProgress(UpdateContext& ctx, int row, int col) {
  std::string marker(5, ' ');
  marker[static_cast<std::size_t>(ctx.progress_position() - 1)] = kDiamond;
  ctx.console.Locate(row, col);
  ctx.console.SetColor(0, 3);
  ctx.console.Print(marker);
  ctx.console.SetColor(15, 1);
}

void BuildStarterIndex(UpdateContext& ctx, StarterIndex& index) {
  index.clear();
  for (int owner = 1; owner <= ctx.owners.OwnerCount(); ++owner) {
    const std::string file_name = TeamFileName(ctx.owners.OwnerTeam(owner));
    std::optional<TeamFile> file;
    if (TeamFileExists(file_name)) file.emplace(file_name);
    for (int r = 1; r <= kRosterPlaces; ++r) {
      // Drawn before the file checks, so every owner moves the marker kRosterPlaces times, with or
      // without a file.
      ShowProgress(ctx, kProgressRow, kProgressCol);
      if (!file) continue;
      bool complete = false;
      const PlayerRecord record = file->Read(r, &complete);
      if (!complete || IsEmptyPlace(record.Name)) continue;
      StarterEntry entry;
      entry.PlayerName = FixedWidth(UpperCase(LastFirstName(record.Name)), kPlayerNameWidth);
      entry.NflTeam = record.NflTeam;
      entry.OwnerNumber = static_cast<std::int16_t>(owner);
      entry.Slot = record.Slot;
      entry.RecordNumber = static_cast<std::int16_t>(r);
      entry.Updated = 0;
      index.push_back(std::move(entry));
    }
  }
}

}  // namespace tabulon
