// The league journal: what makes an update all or nothing, even across a power cut. Before an
// update changes a byte of the league, copies of every file it may change are made durable in a
// folder of .tabulon/ beside the league (so the backup travels with it), with a manifest that
// says what the update was and how far it got (league/manifest.hpp). An update that did not
// complete is put back from its copies; a completed one can be undone, and a week it took can be
// corrected by an entry of its own, which is undone by its own copies in turn. (Journals of
// earlier versions hold updates that replaced others; their undo still goes back to before the
// update replaced.)
//
// The journal holds nothing but copies of league files and of download files, and the
// manifests. A copy is restored only when every copy of its entry is there, whole and with the
// content hash recorded for it.
//
// Ordering rules. A power cut loses whatever was written and not yet synced, in any order: a
// file's writes whole or in part, and names made, renamed or removed in a folder not yet synced.
// So, in this order, and checked at run time where marked (*):
//
//  1. The journal's folder is made durable in the league's folder (the league's folder synced)
//     before any entry in it is relied on.
//  2. An entry appears only whole: its copies, its kept download file and its manifest (state
//     started) are written and synced under a hidden name (.new-<id>), that folder is synced,
//     renamed to <id>, and the journal's folder synced: all before the first league byte is
//     written. A hidden folder is never relied on; the next start clears it away.
//  3. The league is written only while an entry of this run is open that holds a copy of every
//     file written (*: RestoreBefore refuses a file no open entry journalled).
//  4. An entry completes only after every league file it wrote is synced; the commit is one
//     rename of a manifest saying complete, synced with its folder. Entries begun together
//     (as earlier versions began a late correction: its undos, its update and the weeks applied
//     again) complete together: they name the first as their group, and only its manifest
//     commits them all.
//  5. A manifest is only ever replaced whole (FileReplacement): a temporary file, synced,
//     renamed over it, the folder synced.
//  6. Putting back writes only from copies that are all there and hash to the manifest's
//     digests, checked before the first byte is written; each file put back is synced before
//     its entry is marked rolled back. Ending signals wait until it is done.
//  7. Unfinished entries are put back latest first, by sequence, so that a group ends as its
//     first entry's copies left the league: before the whole run.
//  8. Sequence numbers strictly increase (*: Begin takes one above every entry it can read) and
//     a journal that cannot be opened, listed or read is an error, never an empty journal.
//  9. A new entry is begun only when no entry of an earlier run is unfinished (*: Begin refuses
//     one otherwise), and a league that cannot be put back is never written over: it is
//     reported at every start until the commissioner accepts it as it stands.
// 10. Nothing in the journal's folder is followed out of it: every name is opened relative to
//     its folder without following links, and anything but the expected file or folder is
//     damage, reported, never written, truncated or removed through.
// 11. The entry an update replaced, or an undo undid, is marked so only after that update or
//     undo completed; until then the completed entry says it alone, which is enough.
//
// An entry's states and their transitions (*: Mark refuses any other):
//
//            Begin                 Complete
//   (none) ---------> started ---------------> complete ---- replaced (a later update took
//                       |  |                       |          its place, or re-applied it)
//                       |  |                       +-------- undone (an undo completed)
//                       |  | RollBackOpen, or the next start's recovery
//                       |  +------------------------------> rolled back
//                       | its copies damaged when it had to be put back
//                       +---------------------------------> damaged --- accepted (the
//                                                               commissioner's choice)
//
// An entry of a group (one that names a group entry) takes the state of its group entry while
// its own says started or complete: started while the group entry is started or damaged,
// complete once it completed, rolled back or accepted with it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "league/manifest.hpp"
#include "platform/core/durable_files.hpp"

namespace tabulon {

inline constexpr char kJournalDirectory[] = ".tabulon";

// The copies of an entry cannot be trusted: one is missing, of another length, or does not hash
// to what was recorded. Nothing of the league has been written.
class DamagedJournal : public std::runtime_error {
 public:
  explicit DamagedJournal(const JournalEntry& entry)
      : std::runtime_error("the journal entry " + entry.id + " is damaged"), entry_(entry) {}
  // The damaged entry itself, which may be another than the one acted on (the update an update
  // of an earlier version replaced).
  const JournalEntry& Entry() const { return entry_; }
  float Week() const { return entry_.week; }
  // The damaged entry's folder in the journal.
  const std::string& Id() const { return entry_.id; }

 private:
  JournalEntry entry_;
};

// A rule of the journal's own broken by its caller: a program error, never the disk's.
class JournalMisuse : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What the start of a run found of entries that did not finish, and did about them.
struct Recovery {
  enum class Outcome {
    kPutBack,        // the league is as it was before the entry
    kBackupDamaged,  // its copies could not be trusted: the league is left half-written
    kUnreadable,     // not an entry the journal can read (a broken manifest, a link): the same
  };
  Outcome outcome;
  // For an unreadable entry, only its id (its name in the folder); for a group put back, the
  // entry that says what the run that began it did (see RecoverUnfinished).
  JournalEntry entry;
  // Until the commissioner accepts the league as it stands, no update or undo may go on.
  bool LeavesLeagueHalfWritten() const { return outcome != Outcome::kPutBack; }
};

// What a new entry is: an update of a week from a download file, a correction of a week from
// one, or an undo of either.
struct EntryPlan {
  EntryKind kind = EntryKind::kUpdate;
  float week = 0;
  DownloadFile download;           // the update's file; for an undo, the undone update's
  std::string target;              // the update it replaces or undoes; none for a new week
  std::vector<std::string> files;  // the league files it may write, by their names on disk
  int season = 0;                  // the season the download file's stamp names, if any
};

class LeagueJournal {
 public:
  explicit LeagueJournal(std::string directory = kJournalDirectory)
      : directory_(std::move(directory)) {}

  // Takes the league's lock for the life of this object, making the journal's folder if need be.
  // False when another program holds it; `holder` is then its process id (0 when unknown).
  bool Lock(long& holder);
  // Whether another program holds the league's lock now (its process id, 0 when unknown), for a
  // reader that must not read a league being written; nothing is made or locked.
  std::optional<long> LockHolder() const;

  // Puts back every entry that started and did not complete, latest first, and clears away the
  // hidden folders of entries never made. Says what it did, latest first, and what it could not
  // do: every entry that leaves the league half-written is said at every start.
  std::vector<Recovery> RecoverUnfinished();
  // The commissioner's decision over a league left half-written: it stands as it is now. The
  // entries that could not be put back are marked accepted, and what cannot be read is set
  // aside (renamed <name>.damaged), so that updates can go on.
  void AcceptLeagueAsItStands();

  // The entries whose manifests can be read, oldest first, each in the state its group gives
  // it. Failing to list or read the journal is an error (TrappedFailure), never fewer entries.
  std::vector<JournalEntry> Entries() const;
  // The completed updates that still stand (neither replaced nor undone), oldest first.
  std::vector<JournalEntry> StandingUpdates() const;
  // The same, with the completed corrections that still stand (not undone), oldest first: what
  // the league is made of, and what an undo takes back, the last first.
  std::vector<JournalEntry> StandingEntries() const;
  // True when the journal holds an entry that did not finish, or one it cannot read.
  bool HasUnfinished() const;

  // Opens a new entry: copies of `plan.files` and, for an update, of its download file (read
  // from `download_fd` to its end), with a manifest in state started, all on the disk before it
  // returns. From then until Complete() an interruption is put back by RollBackOpen(), or at the
  // next start by RecoverUnfinished(). Refused while an entry is open.
  void Begin(const EntryPlan& plan, int download_fd = -1);
  // Opens one more entry that completes, or is put back, with those this run has open.
  void Join(const EntryPlan& plan, int download_fd = -1);

  // The download file kept in the latest open entry, open for reading from its start.
  UniqueFd OpenKeptDownload() const;
  // The download file kept in `entry`, checked against its digest, open from its start; throws
  // DamagedJournal when it is not there whole.
  UniqueFd OpenKeptDownload(const JournalEntry& entry) const;

  // The names of the files to journal before writing the league back as it was before `entry`.
  std::vector<std::string> FilesBefore(const JournalEntry& entry) const;
  // Writes the league back as it was before `entry` (before the update it replaced, if it
  // replaced one). Every copy is checked before the first byte is written: throws DamagedJournal
  // when one cannot be trusted.
  void RestoreBefore(const JournalEntry& entry);
  // The same checks, writing nothing, not even an entry: made before an undo begins, so that one
  // that cannot be done leaves the league and the journal exactly as they were.
  void CheckRestorable(const JournalEntry& entry) const;

  // The league files `entry` wrote that are no longer as it left them (the game played the
  // week, say), in the order it saved them. None when it did not record how it left them.
  std::vector<std::string> ChangedSince(const JournalEntry& entry) const;

  // Ends the open entries: the league files they wrote are synced, then they are marked
  // complete, and the entries they replaced or undid are marked so.
  void Complete();

  // Puts the league back from the open entries, latest first, and marks them rolled back.
  // Never fails: when the league cannot be put back now, an entry stays started for the next
  // start.
  void RollBackOpen() noexcept;

 private:
  // The journal's folder, made (and made durable) if need be, or as it is if it is there.
  Folder MadeFolder() const;
  Folder ExistingFolder() const;
  std::optional<Folder> FolderIfThere() const;
  void Open(JournalEntry entry, const std::vector<std::string>& files, int download_fd);
  std::string NewEntryId(const Folder& journal, const JournalEntry& entry) const;
  JournalEntry Base(const JournalEntry& entry) const;
  std::vector<std::vector<std::uint8_t>> VerifiedCopies(const JournalEntry& entry) const;
  void PutBack(const JournalEntry& entry);
  void Mark(const JournalEntry& entry, EntryState state) const;
  void LeaveUncertainCommit() noexcept;
  std::vector<SavedFile> LeagueAsItIs(const JournalEntry& entry) const;

  std::string directory_;
  std::optional<FileLock> lock_;
  // The entries this run has open, first to last, and the league files they journalled.
  std::vector<JournalEntry> open_;
  std::vector<std::string> journalled_;
};

}  // namespace tabulon
