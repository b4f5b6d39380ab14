// The league journal: what makes an update all or nothing. Before an update changes a byte of
// the league, copies of every file it may change are made durable in a folder of .tabulon/
// beside the league (so the backup travels with it), with a manifest that says what the update
// was and how far it got. An update that did not complete is put back from its copies; a
// completed one can be undone, or replaced by a corrected capture of the same week.
//
// The journal holds nothing but copies of league files and the manifests. A copy is restored
// only when every copy of its entry is there, whole and with the content hash recorded for it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/durable_files.hpp"

namespace tabulon {

inline constexpr char kJournalDirectory[] = ".tabulon";

// An update writes the league from a download file; an undo writes it back as it was before an
// update. Both are journalled alike, so an interrupted undo is put back too.
enum class EntryKind { kUpdate, kUndo };

// How far an entry got. Replaced and undone are written on the entry an update replaced or an
// undo undid; damaged on an entry whose copies could not be trusted when they were needed.
enum class EntryState { kStarted, kComplete, kRolledBack, kReplaced, kUndone, kDamaged };

// A league file as it was before an entry: its name in the league directory and its content.
struct SavedFile {
  std::string name;
  FileDigest digest;
  friend bool operator==(const SavedFile&, const SavedFile&) = default;
};

// The download file an update read, by name as typed and by content.
struct DownloadFile {
  std::string name;
  FileDigest digest;
  friend bool operator==(const DownloadFile&, const DownloadFile&) = default;
};

struct JournalEntry {
  std::string id;  // its folder in the journal, named by week and time
  EntryKind kind = EntryKind::kUpdate;
  EntryState state = EntryState::kStarted;
  long sequence = 0;             // the entries' order, oldest first
  float week = 0;                // the week of play the update stored; for an undo, the week undone
  std::string time;              // when it began, local time "YYYY-MM-DD HH:MM:SS"
  DownloadFile download;         // for an undo, that of the update undone
  std::string target;            // the update this one replaces, or this undo undoes; often none
  std::vector<SavedFile> files;  // the league files as they were before the entry
  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The manifest of an entry as text, and back. Parsing is strict: anything but a whole manifest
// written by ManifestText gives nothing, so a damaged one is never acted on.
std::string ManifestText(const JournalEntry& entry);
std::optional<JournalEntry> ParseManifest(std::string_view text);

// The week of an entry as the screens show it ("5").
std::string WeekText(float week);

// The copies of an entry cannot be trusted: one is missing, of another length, or does not hash
// to what was recorded. Nothing of the league has been written.
class DamagedJournal : public std::runtime_error {
 public:
  explicit DamagedJournal(const std::string& entry_id)
      : std::runtime_error("the journal entry " + entry_id + " is damaged") {}
};

// What the start of a run found of entries that did not finish, and did about them.
struct Recovery {
  enum class Outcome {
    kPutBack,        // the league is as it was before the entry
    kBackupDamaged,  // its copies could not be trusted: the league was left as it is
    kUnreadable,     // its manifest is damaged: the entry was set aside, the league left as it is
  };
  Outcome outcome;
  JournalEntry entry;  // for an unreadable entry, only its id
};

class LeagueJournal {
 public:
  explicit LeagueJournal(std::string directory = kJournalDirectory)
      : directory_(std::move(directory)) {}

  // Takes the league's lock for the life of this object, making the journal's folder if need be.
  // False when another program holds it; `holder` is then its process id (0 when unknown).
  bool Lock(long& holder);

  // Puts back every entry that started and did not complete, latest first, and sets aside the
  // entries whose manifests are damaged. Says what it did, latest first.
  std::vector<Recovery> RecoverUnfinished();

  // The entries whose manifests can be read, oldest first.
  std::vector<JournalEntry> Entries() const;
  // The completed updates that still stand (neither replaced nor undone), oldest first.
  std::vector<JournalEntry> StandingUpdates() const;
  // True when the journal holds an entry that did not finish (one for RecoverUnfinished).
  bool HasUnfinished() const;

  // Opens a new entry: copies of `league_files` and a manifest in state started, all on the disk
  // before it returns. From then until Complete() an interruption is put back by RollBackOpen(),
  // or at the next start by RecoverUnfinished().
  void Begin(EntryKind kind, float week, const DownloadFile& download, const std::string& target,
             const std::vector<std::string>& league_files);

  // The names of the files to journal before writing the league back as it was before `entry`.
  std::vector<std::string> FilesBefore(const JournalEntry& entry) const;
  // Writes the league back as it was before `entry` (before the update it replaced, if it
  // replaced one). Every copy is checked before the first byte is written: throws DamagedJournal
  // when one cannot be trusted.
  void RestoreBefore(const JournalEntry& entry);

  // Ends the open entry: the league files it wrote are synced, then it is marked complete, and
  // the entry it replaced or undid is marked so.
  void Complete();

  // Puts the league back from the open entry, if there is one, and marks it rolled back. Never
  // fails: when the league cannot be put back now, the entry stays started for the next start.
  void RollBackOpen() noexcept;

 private:
  std::string EntryPath(const std::string& id) const { return directory_ + "/" + id; }
  std::string NewEntryId(EntryKind kind, float week, const std::string& time) const;
  JournalEntry Base(const JournalEntry& entry) const;
  std::vector<std::vector<std::uint8_t>> VerifiedCopies(const JournalEntry& entry) const;
  void PutBack(const JournalEntry& entry);
  void Mark(JournalEntry entry, EntryState state) const;

  std::string directory_;
  std::optional<FileLock> lock_;
  std::optional<JournalEntry> open_;
};

}  // namespace tabulon
