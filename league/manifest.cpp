// The manifest text of a journal entry, written and read back strictly.
#include "league/manifest.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>
#include <span>

#include "league/records.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/sha256.hpp"

namespace tabulon {
namespace {

constexpr std::string_view kManifestHeader = "tabulon league journal 3";
// Manifests of earlier versions carry no seal; they are still read, and sealed when next written.
constexpr std::string_view kUnsealedHeaders[] = {"tabulon league journal 1",
                                                 "tabulon league journal 2"};
constexpr std::string_view kManifestEnd = "end";
constexpr std::string_view kSealPrefix = "seal sha256:";

// Bounds no entry of a league reaches: a manifest past one was not written by the journal.
constexpr std::uint64_t kLargestKeptFile = std::uint64_t{64} << 20;
constexpr std::size_t kMostSavedFiles = 64;
constexpr std::size_t kLongestDownloadName = 4096;
constexpr int kLastSeason = 9999;

constexpr std::pair<EntryState, std::string_view> kStateNames[] = {
    {EntryState::kStarted, "started"},        {EntryState::kComplete, "complete"},
    {EntryState::kRolledBack, "rolled back"}, {EntryState::kReplaced, "replaced"},
    {EntryState::kUndone, "undone"},          {EntryState::kDamaged, "damaged"},
    {EntryState::kAccepted, "accepted"},
};

constexpr std::pair<EntryKind, std::string_view> kKindNames[] = {
    {EntryKind::kUpdate, "update"},
    {EntryKind::kUndo, "undo"},
    {EntryKind::kCorrection, "correction"},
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

// A week is a whole week of play: a number past them ("4294967303", which a float would store
// as another), a fraction, "nan" or "inf" was never written by the journal.
std::optional<float> ParseWeek(std::string_view text) {
  const std::optional<int> week = ParseNumber<int>(text);
  if (!week || *week < kFirstWeekOfPlay || *week > kLastWeekOfPlay) return std::nullopt;
  return static_cast<float>(*week);
}

// A size the journal could have recorded.
std::optional<std::uint64_t> ParseSize(std::string_view text) {
  const std::optional<std::uint64_t> size = ParseNumber<std::uint64_t>(text);
  if (!size || *size > kLargestKeptFile) return std::nullopt;
  return size;
}

// "YYYY-MM-DD HH:MM:SS", as the journal stamps an entry's beginning.
bool IsEntryTime(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

bool IsHexDigest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The longest name a file of the league directory can have.
constexpr std::size_t kLongestFileName = 255;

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
  const std::optional<std::uint64_t> length = ParseSize(size.key);
  if (!length || !IsHexDigest(digest.key) || !IsJournalledName(digest.value)) return std::nullopt;
  return SavedFile{std::string(digest.value), FileDigest{*length, std::string(digest.key)}};
}

// Stores a value read from the manifest in its field; false when the text held none.
template <typename T>
bool Store(const std::optional<T>& value, T& field) {
  if (value) field = *value;
  return value.has_value();
}

// Adds a "file" or "after" line's file to `files`; false when it is malformed or names a file
// again.
bool TakeSavedFile(std::string_view text, std::vector<SavedFile>& files) {
  const std::optional<SavedFile> file = ParseSavedFile(text);
  const auto same_name = [&](const SavedFile& saved) { return saved.name == file->name; };
  const bool fresh =
      file && files.size() < kMostSavedFiles && std::none_of(files.begin(), files.end(), same_name);
  if (fresh) files.push_back(*file);
  return fresh;
}

// An entry's name as the manifest may give it for another entry: a plain name of the journal.
bool IsEntryReference(std::string_view name) {
  return !IsUnsafeFileName(name) && name.size() <= kLongestFileName && name != "." && name != "..";
}

// Fills one field of `entry` from a manifest line; false for a line that is not one.
bool TakeLine(const ManifestLine& line, JournalEntry& entry, std::set<std::string>& seen) {
  const std::string key(line.key);
  if (key == "file") return TakeSavedFile(line.value, entry.files);
  if (key == "after") return TakeSavedFile(line.value, entry.after);
  if (key == "absent") {
    const bool fresh =
        IsJournalledName(line.value) && entry.absent.size() < kMostSavedFiles &&
        std::find(entry.absent.begin(), entry.absent.end(), line.value) == entry.absent.end();
    if (fresh) entry.absent.emplace_back(line.value);
    return fresh;
  }
  if (!seen.insert(key).second) return false;
  if (key == "kind") return Store(ValueOf(kKindNames, line.value), entry.kind);
  if (key == "state") return Store(ValueOf(kStateNames, line.value), entry.state);
  if (key == "sequence") {
    const std::optional<long> sequence = ParseNumber<long>(line.value);
    return Store(sequence, entry.sequence) && *sequence > 0;
  }
  if (key == "week") return Store(ParseWeek(line.value), entry.week);
  if (key == "season") {
    const std::optional<int> season = ParseNumber<int>(line.value);
    return Store(season, entry.season) && *season > 0 && *season <= kLastSeason;
  }
  if (key == "download-size") {
    return Store(ParseSize(line.value), entry.download.digest.size);
  }
  if (key == "download-sha256") {
    entry.download.digest.sha256 = line.value;
    return IsHexDigest(line.value);
  }
  if (key == "download-kept") {
    entry.download_kept = true;
    return line.value == "yes";
  }
  if (key == "target" || key == "group") {
    (key == "target" ? entry.target : entry.group) = line.value;
    return IsEntryReference(line.value);
  }
  if (key == "time") {
    entry.time = line.value;
    return IsEntryTime(line.value);
  }
  if (key == "download") {
    entry.download.name = line.value;
    return !line.value.empty() && line.value.size() <= kLongestDownloadName;
  }
  return false;
}

// The text with its seal: a last line holding the digest of all before it, so that a manifest
// changed by a single byte is never taken for what the journal wrote.
std::string Sealed(std::string text) {
  const std::string digest =
      Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  text += kSealPrefix;
  text += digest;
  text += '\n';
  return text;
}

// The manifest's text without its seal, once the seal is found to hold; a manifest of an earlier
// version as it is. Nothing for a text of no version, or one whose seal does not hold.
std::optional<std::string_view> Unsealed(std::string_view text) {
  for (const std::string_view header : kUnsealedHeaders) {
    if (text.starts_with(header)) return text;
  }
  if (!text.starts_with(kManifestHeader) || !text.ends_with('\n')) return std::nullopt;
  const std::size_t seal = text.rfind('\n', text.size() - 2) + 1;
  if (seal == 0) return std::nullopt;
  const std::string_view body = text.substr(0, seal);
  std::string_view digest = text.substr(seal, text.size() - 1 - seal);
  if (!digest.starts_with(kSealPrefix)) return std::nullopt;
  digest.remove_prefix(kSealPrefix.size());
  const std::string expected =
      Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  if (digest != expected) return std::nullopt;
  return body;
}

}  // namespace

bool IsJournalledName(std::string_view name) {
  constexpr std::string_view kLeagueFileEnding = ".dta";
  const auto ends_as_league_file = [&] {
    if (name.size() <= kLeagueFileEnding.size()) return false;
    const std::string_view ending = name.substr(name.size() - kLeagueFileEnding.size());
    return std::equal(ending.begin(), ending.end(), kLeagueFileEnding.begin(), [](char a, char b) {
      return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
  };
  return !IsUnsafeFileName(name) && name.size() <= kLongestFileName && !name.starts_with('.') &&
         ends_as_league_file();
}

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
  const auto file_line = [&line](std::string_view key, const SavedFile& file) {
    line(key, std::to_string(file.digest.size) + " " + file.digest.sha256 + " " + file.name);
  };
  line("kind", NameOf(kKindNames, entry.kind));
  line("state", NameOf(kStateNames, entry.state));
  line("sequence", std::to_string(entry.sequence));
  line("week", WeekText(entry.week));
  if (entry.season > 0) line("season", std::to_string(entry.season));
  line("time", entry.time);
  line("download", entry.download.name);
  line("download-size", std::to_string(entry.download.digest.size));
  line("download-sha256", entry.download.digest.sha256);
  if (entry.download_kept) line("download-kept", "yes");
  if (!entry.target.empty()) line("target", entry.target);
  if (!entry.group.empty()) line("group", entry.group);
  for (const SavedFile& file : entry.files) file_line("file", file);
  for (const std::string& name : entry.absent) line("absent", name);
  for (const SavedFile& file : entry.after) file_line("after", file);
  text += '\n';
  text += kManifestEnd;
  text += '\n';
  return Sealed(std::move(text));
}

std::optional<JournalEntry> ParseManifest(std::string_view text) {
  std::optional<std::string_view> body = Unsealed(text);
  if (!body) return std::nullopt;
  text = *body;
  const std::string ending = "\n" + std::string(kManifestEnd) + "\n";
  if (!text.ends_with(ending) || text.size() < kManifestHeader.size() + ending.size()) {
    return std::nullopt;
  }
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

}  // namespace tabulon
