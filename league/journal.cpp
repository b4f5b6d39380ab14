// The league journal's operations: entries begun, completed and put back, recovery at the start
// of a run, and what stands.
#include "league/journal.hpp"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <set>

#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/signals.hpp"

namespace tabulon {
namespace {

constexpr char kLockName[] = "lock";
// An entry being written: it becomes an entry by a rename once all of it is on the disk, so a
// folder still under this name was never relied on.
constexpr std::string_view kNewEntryPrefix = ".new-";
// Something found damaged and set aside by the commissioner's decision; never read again.
constexpr std::string_view kSetAsideSuffix = ".damaged";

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

// A failure to read a copy that says it is not there, or not a file: damage. A failing disk is
// not, and is reported, so the entry can still be put back once the disk is well again.
bool IsDamage(int error_number) {
  return error_number == kFileNotFound || error_number == kPathNotFound ||
         error_number == kPathFileAccessError || error_number == kBadFileName;
}

// The names of the journal's folder that are entries, or should be: all but the lock, hidden
// names (entries being written, a manifest's temporary file) and what was set aside.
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

bool IsFinished(EntryState state) {
  return state == EntryState::kComplete || state == EntryState::kReplaced ||
         state == EntryState::kUndone;
}

// The state of an entry of a group, from its own and its group entry's (see journal.hpp).
EntryState StateInGroup(EntryState own, const JournalEntry* group) {
  // Putting the group entry back put back all the group had written.
  if (group != nullptr && group->state == EntryState::kRolledBack &&
      (own == EntryState::kStarted || own == EntryState::kComplete ||
       own == EntryState::kDamaged)) {
    return EntryState::kRolledBack;
  }
  if (own != EntryState::kStarted && own != EntryState::kComplete) return own;
  if (group == nullptr) return EntryState::kDamaged;  // its group entry is gone: cannot tell
  if (IsFinished(group->state)) return EntryState::kComplete;
  if (group->state == EntryState::kAccepted) return EntryState::kAccepted;
  return EntryState::kStarted;
}

// The transitions of an entry's state; any other is a program error.
bool MayMove(EntryState from, EntryState to) {
  switch (from) {
    case EntryState::kStarted:
      return to == EntryState::kComplete || to == EntryState::kRolledBack ||
             to == EntryState::kDamaged || to == EntryState::kAccepted;
    case EntryState::kComplete: return to == EntryState::kReplaced || to == EntryState::kUndone;
    case EntryState::kDamaged: return to == EntryState::kAccepted;
    default: return false;
  }
}

// Reads the manifest of the entry folder `id`; nothing when it is damaged (missing, not a
// regular file, not a whole manifest). A failure of the disk is an error.
std::optional<JournalEntry> ReadEntry(const Folder& journal, const std::string& id) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = journal.Subfolder(id).ReadFile(kManifestName);
  } catch (const TrappedFailure& failure) {
    if (IsDamage(failure.Number())) return std::nullopt;
    throw;
  }
  std::optional<JournalEntry> entry =
      ParseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (entry) entry->id = id;
  return entry;
}

// What the journal's folder holds, read once: the entries it can read, and the names that
// should be entries and are not (damage).
struct JournalContents {
  std::vector<JournalEntry> entries;  // oldest first, each in its group's state
  std::vector<std::string> damaged;
};

// Whether `reference`, which `entry` names as its target or group, is an entry before it: one
// that reads and comes earlier, or one that cannot be read or was set aside as damaged (that
// damage is said of its own).
bool ResolvesBefore(const std::string& reference, const JournalEntry& entry,
                    const JournalContents& contents, const std::vector<std::string>& names) {
  if (const JournalEntry* named = Find(contents.entries, reference)) {
    return named->sequence < entry.sequence;
  }
  if (std::find(contents.damaged.begin(), contents.damaged.end(), reference) !=
      contents.damaged.end()) {
    return true;
  }
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return name.ends_with(kSetAsideSuffix) &&
           (name == reference + std::string(kSetAsideSuffix) || name.starts_with(reference + "-"));
  });
}

// Moves to the damaged what no manifest shows alone: entries that share a sequence (which of
// them came first cannot be known, so neither is believed), and entries naming a target or group
// that is not an entry before them. `contents.entries` is in sequence order.
void TakeOutUntrusted(JournalContents& contents, const std::vector<std::string>& names) {
  std::set<std::string> untrusted;
  for (std::size_t i = 1; i < contents.entries.size(); ++i) {
    if (contents.entries[i].sequence == contents.entries[i - 1].sequence) {
      untrusted.insert(contents.entries[i - 1].id);
      untrusted.insert(contents.entries[i].id);
    }
  }
  for (const JournalEntry& entry : contents.entries) {
    for (const std::string* reference : {&entry.target, &entry.group}) {
      if (!reference->empty() && !ResolvesBefore(*reference, entry, contents, names)) {
        untrusted.insert(entry.id);
      }
    }
  }
  std::erase_if(contents.entries, [&](const JournalEntry& entry) {
    if (!untrusted.contains(entry.id)) return false;
    contents.damaged.push_back(entry.id);
    return true;
  });
}

JournalContents ReadContents(const Folder& journal) {
  JournalContents contents;
  const std::vector<std::string> names = journal.Names();
  for (const std::string& name : names) {
    if (name.starts_with(kNewEntryPrefix)) {
      // Cleared away when it is a folder; a link or a file put there is not ours.
      if (journal.TypeOf(name) != NameType::kFolder) contents.damaged.push_back(name);
      continue;
    }
    if (!IsEntryName(name)) continue;
    std::optional<JournalEntry> entry;
    if (journal.TypeOf(name) == NameType::kFolder) entry = ReadEntry(journal, name);
    if (entry) {
      contents.entries.push_back(std::move(*entry));
    } else {
      contents.damaged.push_back(name);
    }
  }
  std::stable_sort(contents.entries.begin(), contents.entries.end(), BySequence);
  TakeOutUntrusted(contents, names);
  const std::vector<JournalEntry> own = contents.entries;
  for (JournalEntry& entry : contents.entries) {
    if (!entry.group.empty()) entry.state = StateInGroup(entry.state, Find(own, entry.group));
  }
  return contents;
}

// A group put back is said as the run that began it was. Earlier versions began a late
// correction as undos of the later weeks, the update that replaced the week corrected, and those
// weeks again: it is said by that update, the first of the group to replace one, so that the
// message names the correction and its week, not the first undo's.
void SayGroupsAsTheirRuns(std::vector<Recovery>& done, const std::vector<JournalEntry>& entries) {
  for (Recovery& recovery : done) {
    if (recovery.outcome != Recovery::Outcome::kPutBack) continue;
    const auto replacing = std::find_if(entries.begin(), entries.end(), [&](const auto& member) {
      return member.group == recovery.entry.id && member.kind == EntryKind::kUpdate &&
             !member.target.empty();
    });
    if (replacing != entries.end()) recovery.entry = *replacing;
  }
}

std::vector<std::string> NamesOf(const std::vector<SavedFile>& files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const SavedFile& file : files) names.push_back(file.name);
  return names;
}

}  // namespace

bool LeagueJournal::Lock(long& holder) {
  lock_ = MadeFolder().TryLock(kLockName, holder);
  return lock_.has_value();
}

std::optional<long> LeagueJournal::LockHolder() const {
  const std::optional<Folder> journal = FolderIfThere();
  if (!journal) return std::nullopt;
  return journal->LockHolder(kLockName);
}

Folder LeagueJournal::MadeFolder() const {
  {
    const Folder league = Folder::Open(".", Folder::Links::kFollowed);
    if (league.MakeFolder(directory_)) league.Sync();  // rule 1
  }  // closed first: a run short of descriptors needs one less
  return ExistingFolder();
}

Folder LeagueJournal::ExistingFolder() const { return Folder::Open(directory_); }

std::optional<Folder> LeagueJournal::FolderIfThere() const {
  return Folder::OpenIfThere(directory_);
}

std::vector<Recovery> LeagueJournal::RecoverUnfinished() {
  const std::optional<Folder> journal = FolderIfThere();
  if (!journal) return {};
  const EndSignalsHeld held;  // rule 6: once begun, the league is put back whole
  for (const std::string& name : journal->Names()) {
    if (name.starts_with(kNewEntryPrefix)) journal->RemoveFolderQuietly(name);
  }
  const JournalContents contents = ReadContents(*journal);
  std::vector<Recovery> done;
  // Rule 7: latest first. With anything unreadable the league's state cannot be known, and
  // nothing is written: the entry that cannot be read may be the one to put back last.
  for (auto entry = contents.entries.rbegin(); entry != contents.entries.rend(); ++entry) {
    if (entry->state == EntryState::kDamaged) {
      done.push_back(Recovery{Recovery::Outcome::kBackupDamaged, *entry});
    }
    if (entry->state != EntryState::kStarted || !contents.damaged.empty()) continue;
    try {
      PutBack(*entry);
      Mark(*entry, EntryState::kRolledBack);
      // A group is said once, by its first entry, for the run that began them all.
      if (entry->group.empty()) done.push_back(Recovery{Recovery::Outcome::kPutBack, *entry});
    } catch (const DamagedJournal&) {
      Mark(*entry, EntryState::kDamaged);
      done.push_back(Recovery{Recovery::Outcome::kBackupDamaged, *entry});
    }
  }
  // An entry of a group whose backup is damaged is no matter once its group entry is put back:
  // that put back all the group wrote.
  std::set<std::string> put_back;
  for (const Recovery& recovery : done) {
    if (recovery.outcome == Recovery::Outcome::kPutBack) put_back.insert(recovery.entry.id);
  }
  std::erase_if(done, [&](const Recovery& recovery) {
    return !recovery.entry.group.empty() && put_back.contains(recovery.entry.group);
  });
  SayGroupsAsTheirRuns(done, contents.entries);
  for (const std::string& name : contents.damaged) {
    JournalEntry entry;
    entry.id = name;
    done.push_back(Recovery{Recovery::Outcome::kUnreadable, entry});
  }
  return done;
}

void LeagueJournal::AcceptLeagueAsItStands() {
  const std::optional<Folder> journal = FolderIfThere();
  if (!journal) return;
  const JournalContents contents = ReadContents(*journal);
  // The names set aside need no sync of their own: one a power cut brings back is damage again,
  // said and asked about at the next start, and the league is never written over it meanwhile.
  for (const std::string& name : contents.damaged) {
    std::string aside = name + std::string(kSetAsideSuffix);
    for (int n = 2; journal->TypeOf(aside) != NameType::kNone; ++n) {
      aside = name + "-" + std::to_string(n) + std::string(kSetAsideSuffix);
    }
    journal->Rename(name, aside);
  }
  for (const JournalEntry& entry : contents.entries) {
    if (entry.state == EntryState::kDamaged || entry.state == EntryState::kStarted) {
      Mark(entry, EntryState::kAccepted);
    }
  }
}

std::vector<JournalEntry> LeagueJournal::Entries() const {
  const std::optional<Folder> journal = FolderIfThere();
  if (!journal) return {};
  return ReadContents(*journal).entries;
}

std::vector<JournalEntry> LeagueJournal::StandingUpdates() const {
  std::vector<JournalEntry> standing = StandingEntries();
  std::erase_if(standing,
                [](const JournalEntry& entry) { return entry.kind != EntryKind::kUpdate; });
  return standing;
}

std::vector<JournalEntry> LeagueJournal::StandingEntries() const {
  const std::vector<JournalEntry> entries = Entries();
  // An entry that finished has replaced or undone its target for good, whether or not the
  // target's own manifest got to say so before a crash (rule 11).
  std::set<std::string> superseded;
  for (const JournalEntry& entry : entries) {
    if (IsFinished(entry.state) && !entry.target.empty()) superseded.insert(entry.target);
  }
  std::vector<JournalEntry> standing;
  for (const JournalEntry& entry : entries) {
    const bool changes_league =
        entry.kind == EntryKind::kUpdate || entry.kind == EntryKind::kCorrection;
    if (changes_league && entry.state == EntryState::kComplete && !superseded.contains(entry.id)) {
      standing.push_back(entry);
    }
  }
  return standing;
}

bool LeagueJournal::HasUnfinished() const {
  const std::optional<Folder> journal = FolderIfThere();
  if (!journal) return false;
  const JournalContents contents = ReadContents(*journal);
  return !contents.damaged.empty() ||
         std::any_of(contents.entries.begin(), contents.entries.end(), [](const auto& entry) {
           return entry.state == EntryState::kStarted || entry.state == EntryState::kDamaged;
         });
}

void LeagueJournal::Begin(const EntryPlan& plan, int download_fd) {
  if (!open_.empty()) throw JournalMisuse("an entry is begun while another is open");
  JournalEntry entry;
  entry.kind = plan.kind;
  entry.week = plan.week;
  entry.download = plan.download;
  entry.target = plan.target;
  entry.season = plan.season;
  Open(std::move(entry), plan.files, download_fd);
}

void LeagueJournal::Join(const EntryPlan& plan, int download_fd) {
  if (open_.empty()) throw JournalMisuse("an entry joins none");
  open_.back().after = LeagueAsItIs(open_.back());
  JournalEntry entry;
  entry.kind = plan.kind;
  entry.week = plan.week;
  entry.download = plan.download;
  entry.target = plan.target;
  entry.season = plan.season;
  entry.group = open_.front().id;
  Open(std::move(entry), plan.files, download_fd);
}

void LeagueJournal::Open(JournalEntry entry, const std::vector<std::string>& files,
                         int download_fd) {
  RefuseWritesOutOfLeague(files);
  const Folder journal = MadeFolder();
  const JournalContents contents = ReadContents(journal);
  // Rule 9: never over what an earlier run left unfinished.
  const bool unfinished =
      !contents.damaged.empty() ||
      std::any_of(contents.entries.begin(), contents.entries.end(), [&](const auto& each) {
        return (each.state == EntryState::kStarted || each.state == EntryState::kDamaged) &&
               Find(open_, each.id) == nullptr;
      });
  if (unfinished) throw JournalMisuse("an entry is begun over one left unfinished");
  // Rule 8: above every entry there is, and every one this run has open.
  long last = 0;
  for (const JournalEntry& each : contents.entries) last = std::max(last, each.sequence);
  for (const JournalEntry& each : open_) last = std::max(last, each.sequence);
  entry.sequence = last + 1;
  entry.time = LocalTimeNow();
  entry.id = NewEntryId(journal, entry);

  // Rule 2: the entry is made whole under a hidden name, then appears by a rename.
  const std::string hidden = std::string(kNewEntryPrefix) + entry.id;
  journal.RemoveFolderQuietly(hidden);
  journal.MakeFolder(hidden);
  try {
    const Folder folder = journal.Subfolder(hidden);
    NewFiles copies(folder);
    for (const std::string& name : files) {
      const bool again = std::any_of(entry.files.begin(), entry.files.end(),
                                     [&](const SavedFile& file) { return file.name == name; });
      if (again || !IsJournalledName(name)) continue;
      std::optional<std::vector<std::uint8_t>> bytes = ReadIfThere(name);
      if (!bytes) {
        // Put back as not there: a file an undo brings back goes again with the undo.
        if (std::find(entry.absent.begin(), entry.absent.end(), name) == entry.absent.end()) {
          entry.absent.push_back(name);
        }
        continue;
      }
      entry.files.push_back(SavedFile{name, DigestOf(*bytes)});
      copies.Add(name, *bytes);
    }
    if (download_fd >= 0) {
      entry.download.digest = copies.Copy(kKeptDownloadName, download_fd);
      entry.download_kept = true;
    }
    const std::string manifest = ManifestText(entry);
    copies.Add(kManifestName,
               std::span(reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size()));
    copies.SyncAll();
    folder.Sync();
    journal.Rename(hidden, entry.id);
  } catch (...) {
    journal.RemoveFolderQuietly(hidden);
    throw;
  }
  open_.push_back(entry);  // from here on the entry exists and an interruption is put back
  for (const std::string& name : files) journalled_.push_back(name);
  journal.Sync();
}

UniqueFd LeagueJournal::OpenKeptDownload() const {
  if (open_.empty()) throw JournalMisuse("no entry is open");
  return ExistingFolder().Subfolder(open_.back().id).OpenFile(kKeptDownloadName);
}

UniqueFd LeagueJournal::OpenKeptDownload(const JournalEntry& entry) const {
  if (!entry.download_kept) throw DamagedJournal(entry);
  UniqueFd fd;
  try {
    fd = ExistingFolder().Subfolder(entry.id).OpenFile(kKeptDownloadName);
  } catch (const TrappedFailure& failure) {
    if (IsDamage(failure.Number())) throw DamagedJournal(entry);
    throw;
  }
  const std::string path = directory_ + "/" + entry.id + "/" + kKeptDownloadName;
  if (DigestOfRest(fd.Get(), path) != entry.download.digest) throw DamagedJournal(entry);
  if (::lseek(fd.Get(), 0, SEEK_SET) != 0) ThrowForErrno(errno);
  return fd;
}

std::vector<std::string> LeagueJournal::FilesBefore(const JournalEntry& entry) const {
  return NamesOf(Base(entry).files);
}

void LeagueJournal::RestoreBefore(const JournalEntry& entry) {
  const JournalEntry base = Base(entry);
  for (const SavedFile& file : base.files) {  // rule 3
    if (std::find(journalled_.begin(), journalled_.end(), file.name) == journalled_.end()) {
      throw JournalMisuse(file.name + " is written back without an entry that saved it");
    }
  }
  PutBack(base);
}

void LeagueJournal::CheckRestorable(const JournalEntry& entry) const {
  VerifiedCopies(Base(entry));
}

std::vector<std::string> LeagueJournal::ChangedSince(const JournalEntry& entry) const {
  std::vector<std::string> changed;
  for (const SavedFile& file : entry.after) {
    std::optional<FileDigest> now;
    try {
      now = DigestOfFile(file.name);
    } catch (const TrappedFailure& failure) {
      if (failure.Number() != kFileNotFound) throw;
    }
    if (now != file.digest) changed.push_back(file.name);
  }
  return changed;
}

void LeagueJournal::Complete() {
  if (open_.empty()) return;
  // Rule 4: every league file written is on the disk before the manifest that says so.
  std::vector<std::string> written;
  for (const std::string& name : journalled_) {
    if (std::find(written.begin(), written.end(), name) == written.end() && FileExists(name)) {
      written.push_back(name);
    }
  }
  SyncFiles(written);
  open_.back().after = LeagueAsItIs(open_.back());
  try {
    Mark(open_.front(), EntryState::kComplete);  // the commit, for the whole group
  } catch (...) {
    LeaveUncertainCommit();
    throw;
  }
  const std::vector<JournalEntry> done = std::exchange(open_, {});
  journalled_.clear();
  // From here on the update stands; the rest is said for whoever reads the journal, and a
  // failure to say it changes nothing the journal relies on.
  try {
    for (std::size_t i = 1; i < done.size(); ++i) Mark(done[i], EntryState::kComplete);
    const bool replaced_some = std::any_of(done.begin(), done.end(),
                                           [](const auto& entry) { return !entry.target.empty(); });
    if (!replaced_some) return;
    const std::vector<JournalEntry> entries = Entries();
    for (const JournalEntry& entry : done) {
      const JournalEntry* target = entry.target.empty() ? nullptr : Find(entries, entry.target);
      if (target == nullptr || target->state != EntryState::kComplete) continue;
      Mark(*target, entry.kind == EntryKind::kUpdate ? EntryState::kReplaced : EntryState::kUndone);
    }
  } catch (const TrappedFailure&) {
  }
}

void LeagueJournal::LeaveUncertainCommit() noexcept {
  // The commit failed after its manifest took the place of the old one (the folder's sync failed,
  // say): the disk may keep either. Every league file written is synced, so either is a whole
  // league; putting it back now could leave a manifest that says complete over a league half put
  // back. The entries are left as they are, for the next start to keep or put back.
  try {
    const std::optional<JournalEntry> read = ReadEntry(ExistingFolder(), open_.front().id);
    if (read && read->state == EntryState::kStarted) return;  // never committed: put back now
  } catch (...) {
  }
  open_.clear();
  journalled_.clear();
}

void LeagueJournal::RollBackOpen() noexcept {
  const EndSignalsHeld held;  // rule 6
  while (!open_.empty()) {
    const JournalEntry entry = open_.back();
    try {
      PutBack(entry);
      Mark(entry, EntryState::kRolledBack);
    } catch (...) {
      // Left started, with those before it: the next start puts them back, latest first, or
      // says why it cannot.
      break;
    }
    open_.pop_back();
  }
  open_.clear();
  journalled_.clear();
}

std::string LeagueJournal::NewEntryId(const Folder& journal, const JournalEntry& entry) const {
  std::string stamp;
  for (const char c : entry.time) {
    if (c == ' ') stamp += '-';
    if (c >= '0' && c <= '9') stamp += c;
  }
  std::string week_name;
  for (const char c : WeekText(entry.week)) {
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') week_name += c;
  }
  const std::string base = std::string(entry.kind == EntryKind::kUndo         ? "undo-"
                                       : entry.kind == EntryKind::kCorrection ? "correction-"
                                                                              : "") +
                           "week" + week_name + "-" + stamp;
  std::string id = base;
  for (int n = 2; journal.TypeOf(id) != NameType::kNone ||
                  journal.TypeOf(id + std::string(kSetAsideSuffix)) != NameType::kNone;
       ++n) {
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
    if (replaced == nullptr || hops > entries.size()) throw DamagedJournal(entry);
    base = *replaced;
  }
  return base;
}

std::vector<std::vector<std::uint8_t>> LeagueJournal::VerifiedCopies(
    const JournalEntry& entry) const {
  std::optional<Folder> folder;
  try {
    folder = ExistingFolder().Subfolder(entry.id);
  } catch (const TrappedFailure& failure) {
    if (IsDamage(failure.Number())) throw DamagedJournal(entry);
    throw;
  }
  std::vector<std::vector<std::uint8_t>> copies;
  for (const SavedFile& file : entry.files) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes = folder->ReadFile(file.name);
    } catch (const TrappedFailure& failure) {
      if (IsDamage(failure.Number())) throw DamagedJournal(entry);
      throw;
    }
    if (DigestOf(bytes) != file.digest) throw DamagedJournal(entry);
    copies.push_back(std::move(bytes));
  }
  return copies;
}

void LeagueJournal::PutBack(const JournalEntry& entry) {
  RefuseWritesOutOfLeague(NamesOf(entry.files));
  const std::vector<std::vector<std::uint8_t>> copies = VerifiedCopies(entry);
  const EndSignalsHeld held;
  for (std::size_t i = 0; i < copies.size(); ++i) OverwriteInPlace(entry.files[i].name, copies[i]);
  if (entry.absent.empty()) return;
  const Folder league = Folder::Open(".", Folder::Links::kFollowed);
  bool removed = false;
  for (const std::string& name : entry.absent) removed = league.RemoveFile(name) || removed;
  if (removed) league.Sync();  // rule 6: the league as it was, names too
}

void LeagueJournal::Mark(const JournalEntry& entry, EntryState state) const {
  if (!MayMove(entry.state, state)) throw JournalMisuse("an entry's state cannot move that way");
  JournalEntry marked = entry;
  marked.state = state;
  ExistingFolder().Subfolder(entry.id).ReplaceFile(kManifestName, ManifestText(marked));
}

std::vector<SavedFile> LeagueJournal::LeagueAsItIs(const JournalEntry& entry) const {
  std::vector<SavedFile> files;
  for (const SavedFile& file : entry.files) {
    try {
      files.push_back(SavedFile{file.name, DigestOfFile(file.name)});
    } catch (const TrappedFailure& failure) {
      if (failure.Number() != kFileNotFound) throw;
    }
  }
  return files;
}

}  // namespace tabulon
