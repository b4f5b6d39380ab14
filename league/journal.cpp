// The league journal: entries, their manifests, and putting the league back from them.
#include "league/journal.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <set>

#include "platform/errors.hpp"
#include "platform/file_names.hpp"

namespace tabulon {
namespace {

constexpr std::string_view kManifestHeader = "tabulon league journal 1";
constexpr std::string_view kManifestEnd = "end";
constexpr char kManifestName[] = "manifest";
constexpr char kLockName[] = "lock";
// An entry being written: it becomes an entry by a rename once all of it is on the disk, so a
// folder still under this name was never relied on.
constexpr std::string_view kNewEntryPrefix = ".new-";
// An entry whose manifest was found damaged, set aside so it is reported once.
constexpr std::string_view kSetAsideSuffix = ".damaged";

constexpr std::pair<EntryState, std::string_view> kStateNames[] = {
    {EntryState::kStarted, "started"},        {EntryState::kComplete, "complete"},
    {EntryState::kRolledBack, "rolled back"}, {EntryState::kReplaced, "replaced"},
    {EntryState::kUndone, "undone"},          {EntryState::kDamaged, "damaged"},
};

constexpr std::pair<EntryKind, std::string_view> kKindNames[] = {
    {EntryKind::kUpdate, "update"},
    {EntryKind::kUndo, "undo"},
};

template <typename Enum, std::size_t N>
std::string_view NameOf(const std::pair<Enum, std::string_view> (&names)[N], Enum value) {
  for (const auto& [each, name] : names) {
    if (each == value) return name;
  }
  return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> ValueOf(const std::pair<Enum, std::string_view> (&names)[N],
                            std::string_view text) {
  for (const auto& [each, name] : names) {
    if (name == text) return each;
  }
  return std::nullopt;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsHexDigest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The longest name a file of the league directory can have.
constexpr std::size_t kLongestFileName = 255;

// A league file's name as the journal may use it: a plain name in the league directory.
bool IsJournalledName(std::string_view name) {
  return !IsUnsafeFileName(name) && name.size() <= kLongestFileName && name != "." &&
         name != ".." && name != kManifestName;
}

// Nothing outside the league is ever written: a league file that is a link to a file elsewhere
// is refused, as a write-protected one is, before the first byte is written.
void RefuseWritesOutOfLeague(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!StaysInWorkingDirectory(name)) throw TrappedFailure(kPermissionDenied).About(name);
  }
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// A manifest line "key value" taken apart; the value is all that follows the first blank.
struct ManifestLine {
  std::string_view key;
  std::string_view value;
};

ManifestLine SplitLine(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<SavedFile> ParseSavedFile(std::string_view value) {
  const ManifestLine size = SplitLine(value);
  const ManifestLine digest = SplitLine(size.value);
  const auto length = ParseNumber<std::uint64_t>(size.key);
  if (!length || !IsHexDigest(digest.key) || !IsJournalledName(digest.value)) return std::nullopt;
  return SavedFile{std::string(digest.value), FileDigest{*length, std::string(digest.key)}};
}

// Stores a value read from the manifest in its field; false when the text held none.
template <typename T>
bool Store(const std::optional<T>& value, T& field) {
  if (value) field = *value;
  return value.has_value();
}

// Adds a "file" line's saved file to `entry`; false when it is malformed or names a file again.
bool TakeSavedFile(std::string_view text, JournalEntry& entry) {
  const std::optional<SavedFile> file = ParseSavedFile(text);
  const auto same_name = [&](const SavedFile& saved) { return saved.name == file->name; };
  const bool fresh = file && std::none_of(entry.files.begin(), entry.files.end(), same_name);
  if (fresh) entry.files.push_back(*file);
  return fresh;
}

// Fills one field of `entry` from a manifest line; false for a line that is not one.
bool TakeLine(const ManifestLine& line, JournalEntry& entry, std::set<std::string>& seen) {
  const std::string key(line.key);
  if (key == "file") return TakeSavedFile(line.value, entry);
  if (!seen.insert(key).second) return false;
  if (key == "kind") return Store(ValueOf(kKindNames, line.value), entry.kind);
  if (key == "state") return Store(ValueOf(kStateNames, line.value), entry.state);
  if (key == "sequence") return Store(ParseNumber<long>(line.value), entry.sequence);
  if (key == "week") return Store(ParseNumber<float>(line.value), entry.week);
  if (key == "download-size") {
    return Store(ParseNumber<std::uint64_t>(line.value), entry.download.digest.size);
  }
  if (key == "download-sha256") {
    entry.download.digest.sha256 = line.value;
    return IsHexDigest(line.value);
  }
  if (key == "time") entry.time = line.value;
  if (key == "download") entry.download.name = line.value;
  if (key == "target") entry.target = line.value;
  return key == "time" || key == "download" || key == "target";
}

std::optional<JournalEntry> ReadEntry(const std::string& path, const std::string& id) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path + "/" + kManifestName);
  } catch (const TrappedFailure& failure) {
    if (failure.Number() == kFileNotFound) return std::nullopt;
    throw;
  }
  std::optional<JournalEntry> entry =
      ParseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (entry) entry->id = id;
  return entry;
}

// A league file's bytes, or nothing when it is not there (an update cannot write it either).
// Any other failure is one: a file that could not be saved must not be written.
std::optional<std::vector<std::uint8_t>> ReadIfThere(const std::string& name) {
  try {
    return ReadWholeFile(name);
  } catch (const TrappedFailure& failure) {
    if (failure.Number() == kFileNotFound) return std::nullopt;
    throw;
  }
}

bool IsDamage(int error_number) {
  return error_number == kFileNotFound || error_number == kPathNotFound ||
         error_number == kPathFileAccessError || error_number == kBadFileName;
}

bool IsEntryName(const std::string& name) {
  return !name.starts_with('.') && !name.ends_with(kSetAsideSuffix) && name != kLockName;
}

bool BySequence(const JournalEntry& a, const JournalEntry& b) { return a.sequence < b.sequence; }

// The entry named `id` among `entries`, or null.
const JournalEntry* Find(const std::vector<JournalEntry>& entries, const std::string& id) {
  for (const JournalEntry& entry : entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string WeekText(float week) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, week);
  return std::string(text, result.ptr);
}

std::string ManifestText(const JournalEntry& entry) {
  std::string text(kManifestHeader);
  const auto line = [&text](std::string_view key, std::string_view value) {
    text += '\n';
    text += key;
    text += ' ';
    text += value;
  };
  line("kind", NameOf(kKindNames, entry.kind));
  line("state", NameOf(kStateNames, entry.state));
  line("sequence", std::to_string(entry.sequence));
  line("week", WeekText(entry.week));
  line("time", entry.time);
  line("download", entry.download.name);
  line("download-size", std::to_string(entry.download.digest.size));
  line("download-sha256", entry.download.digest.sha256);
  if (!entry.target.empty()) line("target", entry.target);
  for (const SavedFile& file : entry.files) {
    line("file", std::to_string(file.digest.size) + " " + file.digest.sha256 + " " + file.name);
  }
  text += '\n';
  text += kManifestEnd;
  text += '\n';
  return text;
}

std::optional<JournalEntry> ParseManifest(std::string_view text) {
  const std::string ending = "\n" + std::string(kManifestEnd) + "\n";
  if (!text.starts_with(kManifestHeader) || !text.ends_with(ending)) return std::nullopt;
  text.remove_prefix(kManifestHeader.size());
  text.remove_suffix(ending.size());
  JournalEntry entry;
  std::set<std::string> seen;
  while (!text.empty()) {
    if (text.front() != '\n') return std::nullopt;
    text.remove_prefix(1);
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (!TakeLine(SplitLine(text.substr(0, end)), entry, seen)) return std::nullopt;
    text.remove_prefix(end);
  }
  for (const char* required : {"kind", "state", "sequence", "week", "time", "download",
                               "download-size", "download-sha256"}) {
    if (!seen.contains(required)) return std::nullopt;
  }
  return entry;
}

bool LeagueJournal::Lock(long& holder) {
  MakeDirectory(directory_);
  lock_ = FileLock::TryTake(directory_ + "/" + kLockName, holder);
  return lock_.has_value();
}

std::vector<Recovery> LeagueJournal::RecoverUnfinished() {
  std::vector<Recovery> unreadable;
  for (const std::string& name : DirectoryNames(directory_)) {
    const std::string path = EntryPath(name);
    if (name.starts_with(kNewEntryPrefix)) RemoveDirectoryQuietly(path);
    if (!IsEntryName(name) || !IsDirectory(path) || ReadEntry(path, name)) continue;
    RenamePath(path, path + std::string(kSetAsideSuffix));
    JournalEntry entry;
    entry.id = name;
    unreadable.push_back(Recovery{Recovery::Outcome::kUnreadable, entry});
  }
  std::vector<JournalEntry> entries = Entries();
  std::vector<Recovery> done;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (entry->state != EntryState::kStarted) continue;
    try {
      PutBack(*entry);
      Mark(*entry, EntryState::kRolledBack);
      done.push_back(Recovery{Recovery::Outcome::kPutBack, *entry});
    } catch (const DamagedJournal&) {
      Mark(*entry, EntryState::kDamaged);
      done.push_back(Recovery{Recovery::Outcome::kBackupDamaged, *entry});
    }
  }
  done.insert(done.end(), unreadable.begin(), unreadable.end());
  return done;
}

std::vector<JournalEntry> LeagueJournal::Entries() const {
  std::vector<JournalEntry> entries;
  for (const std::string& name : DirectoryNames(directory_)) {
    if (!IsEntryName(name) || !IsDirectory(EntryPath(name))) continue;
    if (std::optional<JournalEntry> entry = ReadEntry(EntryPath(name), name)) {
      entries.push_back(std::move(*entry));
    }
  }
  std::stable_sort(entries.begin(), entries.end(), BySequence);
  return entries;
}

std::vector<JournalEntry> LeagueJournal::StandingUpdates() const {
  const std::vector<JournalEntry> entries = Entries();
  // An entry that finished has replaced or undone its target for good, whether or not the
  // target's own manifest got to say so before a crash.
  std::set<std::string> superseded;
  for (const JournalEntry& entry : entries) {
    const bool finished = entry.state == EntryState::kComplete ||
                          entry.state == EntryState::kReplaced ||
                          entry.state == EntryState::kUndone;
    if (finished && !entry.target.empty()) superseded.insert(entry.target);
  }
  std::vector<JournalEntry> standing;
  for (const JournalEntry& entry : entries) {
    if (entry.kind == EntryKind::kUpdate && entry.state == EntryState::kComplete &&
        !superseded.contains(entry.id)) {
      standing.push_back(entry);
    }
  }
  return standing;
}

bool LeagueJournal::HasUnfinished() const {
  const std::vector<std::string> names = DirectoryNames(directory_);
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    const std::string path = EntryPath(name);
    if (!IsEntryName(name) || !IsDirectory(path)) return false;
    const std::optional<JournalEntry> entry = ReadEntry(path, name);
    return !entry || entry->state == EntryState::kStarted;
  });
}

void LeagueJournal::Begin(EntryKind kind, float week, const DownloadFile& download,
                          const std::string& target, const std::vector<std::string>& league_files) {
  RefuseWritesOutOfLeague(league_files);
  MakeDirectory(directory_);
  JournalEntry entry;
  entry.kind = kind;
  entry.week = week;
  entry.time = LocalTimeNow();
  entry.download = download;
  entry.target = target;
  const std::vector<JournalEntry> entries = Entries();
  entry.sequence = entries.empty() ? 1 : entries.back().sequence + 1;
  entry.id = NewEntryId(kind, week, entry.time);

  const std::string folder = directory_ + "/" + std::string(kNewEntryPrefix) + entry.id;
  RemoveDirectoryQuietly(folder);
  MakeDirectory(folder);
  try {
    // The copies and the manifest are made durable together, in one batch of syncs.
    std::vector<NewFile> copies;
    const std::string copies_folder = folder + "/";
    for (const std::string& name : league_files) {
      const bool again = std::any_of(entry.files.begin(), entry.files.end(),
                                     [&](const SavedFile& file) { return file.name == name; });
      if (again || !IsJournalledName(name)) continue;
      std::optional<std::vector<std::uint8_t>> bytes = ReadIfThere(name);
      if (!bytes) continue;
      entry.files.push_back(SavedFile{name, DigestOf(*bytes)});
      copies.push_back(NewFile{copies_folder + name, std::move(*bytes)});
    }
    const std::string manifest = ManifestText(entry);
    copies.push_back(NewFile{folder + "/" + kManifestName,
                             std::vector<std::uint8_t>(manifest.begin(), manifest.end())});
    CreateFilesSynced(copies);
    SyncDirectory(folder);
    RenamePath(folder, EntryPath(entry.id));
  } catch (...) {
    RemoveDirectoryQuietly(folder);
    throw;
  }
  open_ = entry;  // from here on the entry exists and an interruption is put back
  SyncDirectory(directory_);
}

std::vector<std::string> LeagueJournal::FilesBefore(const JournalEntry& entry) const {
  std::vector<std::string> names;
  for (const SavedFile& file : Base(entry).files) names.push_back(file.name);
  return names;
}

void LeagueJournal::RestoreBefore(const JournalEntry& entry) { PutBack(Base(entry)); }

void LeagueJournal::Complete() {
  if (!open_) return;
  std::vector<std::string> written;
  for (const SavedFile& file : open_->files) written.push_back(file.name);
  SyncFiles(written);
  const JournalEntry done = *open_;
  Mark(done, EntryState::kComplete);
  open_.reset();
  if (done.target.empty()) return;
  // Said for whoever reads the journal; the entry just completed already says it for good.
  try {
    const std::vector<JournalEntry> entries = Entries();
    if (const JournalEntry* target = Find(entries, done.target)) {
      Mark(*target, done.kind == EntryKind::kUpdate ? EntryState::kReplaced : EntryState::kUndone);
    }
  } catch (const TrappedFailure&) {
  }
}

void LeagueJournal::RollBackOpen() noexcept {
  if (!open_) return;
  const JournalEntry entry = std::move(*open_);
  open_.reset();
  try {
    PutBack(entry);
    Mark(entry, EntryState::kRolledBack);
  } catch (...) {
    // Left started: the next start puts it back, or says why it cannot.
  }
}

std::string LeagueJournal::NewEntryId(EntryKind kind, float week, const std::string& time) const {
  std::string stamp;
  for (const char c : time) {
    if (c == ' ') stamp += '-';
    if (c >= '0' && c <= '9') stamp += c;
  }
  std::string week_name;
  for (const char c : WeekText(week)) {
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') week_name += c;
  }
  const std::string base =
      std::string(kind == EntryKind::kUndo ? "undo-" : "") + "week" + week_name + "-" + stamp;
  std::string id = base;
  for (int n = 2; IsDirectory(EntryPath(id)); ++n) {
    id = base + "-" + std::to_string(n);
  }
  return id;
}

JournalEntry LeagueJournal::Base(const JournalEntry& entry) const {
  // An update that replaced another takes the league back to before the one it replaced, so
  // that undoing a corrected week undoes the week.
  const std::vector<JournalEntry> entries = Entries();
  JournalEntry base = entry;
  for (std::size_t hops = 0; base.kind == EntryKind::kUpdate && !base.target.empty(); ++hops) {
    const JournalEntry* replaced = Find(entries, base.target);
    if (replaced == nullptr || hops > entries.size()) throw DamagedJournal(entry.id);
    base = *replaced;
  }
  return base;
}

std::vector<std::vector<std::uint8_t>> LeagueJournal::VerifiedCopies(
    const JournalEntry& entry) const {
  std::vector<std::vector<std::uint8_t>> copies;
  for (const SavedFile& file : entry.files) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes = ReadWholeFile(EntryPath(entry.id) + "/" + file.name);
    } catch (const TrappedFailure& failure) {
      // A copy that is not there, or not a file, is damage; a failing disk is not, and is
      // reported, so the entry can still be put back once the disk is well again.
      if (IsDamage(failure.Number())) throw DamagedJournal(entry.id);
      throw;
    }
    if (DigestOf(bytes) != file.digest) throw DamagedJournal(entry.id);
    copies.push_back(std::move(bytes));
  }
  return copies;
}

void LeagueJournal::PutBack(const JournalEntry& entry) {
  std::vector<std::string> names;
  for (const SavedFile& file : entry.files) names.push_back(file.name);
  RefuseWritesOutOfLeague(names);
  const std::vector<std::vector<std::uint8_t>> copies = VerifiedCopies(entry);
  for (std::size_t i = 0; i < copies.size(); ++i) OverwriteInPlace(entry.files[i].name, copies[i]);
}

void LeagueJournal::Mark(JournalEntry entry, EntryState state) const {
  entry.state = state;
  ReplaceFileAtomically(EntryPath(entry.id) + "/" + kManifestName, ManifestText(entry));
}

}  // namespace tabulon
