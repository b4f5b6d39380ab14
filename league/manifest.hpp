// The manifest of a league journal entry: what the entry is, how far it got, and the league
// files it saved, as the text file in the entry's folder, and back.
//
// The text, one "key value" line each, in this order (the last two kinds of line repeated):
//
//   tabulon league journal 3        versions 1 and 2, without the seal, are still read
//   kind update                     update | undo | correction
//   state started                   started | complete | rolled back | replaced | undone |
//                                   damaged | accepted (see journal.hpp)
//   sequence 7                      the entries' order, oldest first, from 1, never repeated
//   week 5                          1 to 22: the week stored, or the week undone
//   season 2026                     optional: the season the download file's stamp names
//   time 2026-12-12 19:30:05        local time the entry began
//   download WEEK5.CAP              the download file as the user typed it
//   download-size 43155
//   download-sha256 <64 hex digits>
//   download-kept yes               optional: the entry's folder holds a copy of it ("download")
//   target <entry>                  optional: the update this one replaces, or this undo undoes
//   group <entry>                   optional: the entry whose completion completes this one
//   file <size> <sha256> <name>     a league file as it was before the entry, copied as <name>
//   absent <name>                   a league file the entry may write that was not there before
//   after <size> <sha256> <name>    optional: a league file as the entry left it
//   end
//   seal sha256:<64 hex digits>     the digest of every line above it
//
// Parsing is strict: anything but a whole manifest in this form gives nothing, so a damaged
// one is never acted on. The seal finds a changed byte that still reads as a manifest (week 7
// become 6, complete become undone); every field is held to what the journal can write (a
// week of play, a positive sequence, sizes and counts a league has, a league file's plain
// name), so that an unsealed manifest of an earlier version is held to them too. What one
// manifest cannot say alone (a sequence no other entry has, the entries it names being there)
// is the journal's to check.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/durable_files.hpp"

namespace tabulon {

// The names an entry's folder holds besides the copies of league files.
inline constexpr char kManifestName[] = "manifest";
inline constexpr char kKeptDownloadName[] = "download";

// An update writes the league from a download file; an undo writes it back as it was before an
// update (or a correction); a correction adds to the league what a corrected file of a week it
// has taken changes. All are journalled alike, so an interrupted undo is put back too.
enum class EntryKind { kUpdate, kUndo, kCorrection };

// How far an entry got; see the states and their transitions in journal.hpp.
enum class EntryState { kStarted, kComplete, kRolledBack, kReplaced, kUndone, kDamaged, kAccepted };

// A league file by its name in the league directory and its content.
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
  long sequence = 0;           // the entries' order, oldest first
  float week = 0;              // the week of play the update stored; for an undo, the week undone;
                               // for a correction, the week corrected
  int season = 0;              // the season its download file's stamp names; 0 when unknown
  std::string time;            // when it began, local time "YYYY-MM-DD HH:MM:SS"
  DownloadFile download;       // for an undo, that of the update undone
  bool download_kept = false;  // its folder holds a copy of the download file
  std::string target;          // the update this one replaces, or this undo undoes; often none
  std::string group;           // the entry it completes with, when it is not that entry itself
  std::vector<SavedFile> files;     // the league files as they were before the entry
  std::vector<std::string> absent;  // those it may write that were not there before it
  std::vector<SavedFile> after;     // the league files as it left them, once it completed
  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

std::string ManifestText(const JournalEntry& entry);
std::optional<JournalEntry> ParseManifest(std::string_view text);

// The week of an entry as the screens show it ("5").
std::string WeekText(float week);

// A league file's name as the journal may save it: a plain name of a file of the league
// directory, ending ".dta" in either case, not hidden.
bool IsJournalledName(std::string_view name);

}  // namespace tabulon
