// The league's files: the owners list, the configuration record and the team files, opened by
// bare name in the current directory whatever the letter case of the names on disk.
#include "league/league_files.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/text.hpp"

namespace tabulon {
namespace {

constexpr int kConfigRecord = 1;
constexpr char kOwnersFile[] = "owners.dta";
constexpr char kConfigFile[] = "config.dta";
constexpr char kOpenPlace[] = "open";
constexpr std::size_t kTeamFileStemWidth = 8;

// A league file the program writes must be in the league directory, not a link to a file
// elsewhere: nothing outside the league is ever written (the error the user sees is the one a
// write-protected file gives).
std::string WritableLeagueFile(std::string name) {
  if (!StaysInWorkingDirectory(name)) throw TrappedFailure(kPermissionDenied).About(name);
  return name;
}

// Only a file that will be written must stay in the league directory; reading one through a
// link elsewhere changes nothing.
std::string LeagueFileFor(std::string name, RecordFile::Access access) {
  if (access == RecordFile::Access::kReadOnly) return name;
  return WritableLeagueFile(std::move(name));
}

// A team file name is made from text in a data file; one that could reach outside the league
// directory or be cut short by the system is never opened.
std::string SafeTeamFileName(const std::string& file_name) {
  if (IsUnsafeFileName(file_name)) throw TrappedFailure(kBadFileName).About(file_name);
  return LeagueFileName(file_name);
}

}  // namespace

const std::string& Owners::OwnerTeam(int n) const {
  static const std::string kEmpty;
  if (n < 1 || n > OwnerCount()) return kEmpty;
  return teams[static_cast<std::size_t>(n - 1)];
}

Owners ReadOwners() {
  Owners owners;
  std::optional<RecordFile> file;
  try {
    file.emplace(LeagueFileName(kOwnersFile), kOwnerRecordLength, RecordFile::Access::kReadOnly);
  } catch (const TrappedFailure& failure) {
    if (failure.Number() == kFileNotFound) return owners;  // a league without teams
    throw;
  }
  std::array<std::uint8_t, kOwnerRecordLength> bytes{};
  for (int n = 1; n <= kMaxOwners; ++n) {
    if (file->Read(n, bytes) < kOwnerTeamWidth) break;  // the file ends before this team
    const OwnerRecord record = DecodeOwner(bytes);
    if (n < kMaxOwners && record.OwnerTeam == kOpenPlace) break;
    owners.teams.push_back(record.OwnerTeam);
  }
  file->Close();
  return owners;
}

std::string TeamFileName(const std::string& owner_team) {
  std::string name = StripChars(owner_team, " ");
  if (name.size() > kTeamFileStemWidth) name.resize(kTeamFileStemWidth);
  name += ".dta";
  return UpperCase(name);
}

bool TeamFileExists(const std::string& file_name) {
  if (IsUnsafeFileName(file_name)) return false;
  return FileExists(LeagueFileName(file_name));
}

std::vector<std::string> LeagueFilesToJournal(const Owners& owners) {
  std::vector<std::string> names = {LeagueFileName(kConfigFile)};
  for (int n = 1; n <= owners.OwnerCount(); ++n) {
    const std::string name = TeamFileName(owners.OwnerTeam(n));
    if (IsUnsafeFileName(name)) continue;  // never opened at all
    const std::string on_disk = LeagueFileName(name);
    if (std::find(names.begin(), names.end(), on_disk) == names.end()) names.push_back(on_disk);
  }
  return names;
}

std::vector<std::string> TeamFilesToJournal(const Owners& owners) {
  std::vector<std::string> names = LeagueFilesToJournal(owners);
  names.erase(names.begin());  // config.dta, always first
  return names;
}

TeamFile::TeamFile(const std::string& file_name, RecordFile::Access access)
    : file_(LeagueFileFor(SafeTeamFileName(file_name), access), kPlayerRecordLength, access) {}

PlayerRecord TeamFile::Read(int r, bool* complete) {
  std::array<std::uint8_t, kPlayerRecordLength> bytes{};
  const std::size_t held = file_.Read(r, bytes);
  if (complete != nullptr) *complete = held == kPlayerRecordLength;
  return DecodePlayer(bytes);
}

void TeamFile::Write(int r, PlayerRecord& record) {
  EncodePlayer(record);
  file_.Write(r, record.Bytes);
}

std::size_t TeamFile::ReadRoster(std::span<std::uint8_t, kRosterBytes> roster) {
  return file_.ReadFrom(1, roster);
}

void TeamFile::WriteRoster(std::span<const std::uint8_t> roster) { file_.WriteFrom(1, roster); }

OpenTeamFiles::Open& OpenTeamFiles::Of(const Owners& owners, int n) {
  std::unique_ptr<Open>& open = files_.at(static_cast<std::size_t>(n - 1));
  if (!open) open = std::make_unique<Open>(TeamFileName(owners.OwnerTeam(n)), access_);
  return *open;
}

std::span<std::uint8_t, kPlayerRecordLength> OpenTeamFiles::RecordIn(Open& open, int r) {
  if (r < 1 || r > kRosterPlaces) throw TrappedFailure(kBadRecordNumber);
  const auto start = static_cast<std::size_t>(r - 1) * kPlayerRecordLength;
  return std::span(open.roster).subspan(start).first<kPlayerRecordLength>();
}

const std::string& OpenTeamFiles::Name(const Owners& owners, int n) {
  return Of(owners, n).file.Name();
}

PlayerRecord OpenTeamFiles::Read(const Owners& owners, int n, int r, bool* complete) {
  Open& open = Of(owners, n);
  const std::span<std::uint8_t, kPlayerRecordLength> bytes = RecordIn(open, r);
  const auto end = static_cast<std::size_t>(r) * kPlayerRecordLength;
  if (complete != nullptr) *complete = std::max(open.held, open.written) >= end;
  return DecodePlayer(bytes);
}

void OpenTeamFiles::Read(const Owners& owners, int n, int r, PlayerRecord& record) {
  DecodePlayer(RecordIn(Of(owners, n), r), record);
}

void OpenTeamFiles::Write(const Owners& owners, int n, int r, PlayerRecord& record) {
  Open& open = Of(owners, n);
  EncodePlayer(record);
  std::copy(record.Bytes.begin(), record.Bytes.end(), RecordIn(open, r).begin());
  open.written = std::max(open.written, static_cast<std::size_t>(r) * kPlayerRecordLength);
}

void OpenTeamFiles::WriteBack() {
  for (const std::unique_ptr<Open>& open : files_) {
    if (!open || open->written == 0) continue;
    const std::size_t end = std::max(open->held, open->written);
    open->file.WriteRoster(std::span(open->roster).first(end));
    open->written = 0;
    open->held = end;
  }
}

void OpenTeamFiles::CloseAll() {
  for (std::unique_ptr<Open>& open : files_) open.reset();
}

ConfigFile::ConfigFile(RecordFile::Access access)
    : file_(LeagueFileFor(LeagueFileName(kConfigFile), access), kConfigRecordLength, access) {}

ConfigRecord ConfigFile::Read() {
  std::array<std::uint8_t, kConfigRecordLength> bytes{};
  file_.Read(kConfigRecord, bytes);  // missing bytes of a short file read as zero
  return DecodeConfig(bytes);
}

void ConfigFile::Write(ConfigRecord& record) {
  EncodeConfig(record);
  file_.Write(kConfigRecord, record.Bytes);
}

}  // namespace tabulon
