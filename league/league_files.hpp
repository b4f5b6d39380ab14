// The league's files: owners.dta, config.dta and one team file per owner.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "league/records.hpp"
#include "platform/record_file.hpp"

namespace tabulon {

inline constexpr int kMaxOwners = 12;
inline constexpr int kRosterPlaces = 20;

// The league's team names in owners-file order: OwnerTeam(1) is front().
struct Owners {
  std::vector<std::string> teams;
  int OwnerCount() const { return static_cast<int>(teams.size()); }
  // Owner n's team name, n from 1; the empty text outside 1..OwnerCount().
  const std::string& OwnerTeam(int n) const;
};

// Reads owners.dta: records up to the first "open" before record 12, record 12 whatever it holds.
// A missing owners file is a league without teams; a record whose team name lies (wholly or in
// part) beyond the end of the file ends the list.
Owners ReadOwners();

// The team file name of a team name: blanks removed, cut to 8 characters, ".DTA", upper case.
std::string TeamFileName(const std::string& owner_team);

// True when the team file can be opened for reading; false for a name holding '/' or a control
// character, which is never opened.
bool TeamFileExists(const std::string& file_name);

// The league files an update may write, by their names on disk: config.dta and the team file of
// every owner, each once (two owners' names may give one file name). A name that is refused is
// left out; whether each file is there is for the one who opens it to find out.
std::vector<std::string> LeagueFilesToJournal(const Owners& owners);

// A team file, opened for reading and writing its 142-byte records, or for reading only by a
// reader of the league that never writes it (a league it may not write can still be read).
// Names holding '/' or a control character are refused with error 64; a missing file is error 53
// and never created.
class TeamFile {
 public:
  explicit TeamFile(const std::string& file_name,
                    RecordFile::Access access = RecordFile::Access::kReadWrite);
  // The file's name as it stands in the league directory (its letter case found there).
  const std::string& Name() const { return file_.Name(); }
  // Reads record r (1-20). `complete` tells whether the file held the whole record.
  PlayerRecord Read(int r, bool* complete = nullptr);
  void Write(int r, PlayerRecord& record);  // encodes, then writes the whole record

 private:
  RecordFile file_;
};

// The team files a scan of the download file writes, each opened at the first record it needs
// and kept open until the scan ends: one per owner, so twelve at most. Reopening the file for
// every record cost four system calls and two path lookups per record, the larger part of the
// update's time; the name is now checked, and the file found on the disk, once.
//
// A record the scan has written is read back from what it wrote, not from the disk: while the
// scan runs the files are its own (the league is locked), so the bytes are the same, and a
// player who is matched again costs one write, not a read and a write. Each record is still
// written whole, at its place, as soon as it is computed.
class OpenTeamFiles {
 public:
  // Record r of owner n's team file (n from 1 to kMaxOwners); the file is opened as TeamFile
  // opens it on first use. Two owners whose names give one file name have one index entry
  // between them (see the starter index), so no file is written through two descriptors.
  PlayerRecord Read(const Owners& owners, int n, int r);
  void Write(const Owners& owners, int n, int r, PlayerRecord& record);
  // Closes every file; a failure is reported as TeamFile's own close reports it (not at all:
  // what the update wrote is synced, and checked, when it completes).
  void CloseAll();

 private:
  struct Open {
    explicit Open(const std::string& file_name) : file(file_name) {}
    TeamFile file;
    std::array<std::optional<std::array<std::uint8_t, kPlayerRecordLength>>, kRosterPlaces> written;
  };
  Open& Of(const Owners& owners, int n);
  std::array<std::optional<Open>, kMaxOwners> files_;  // owner n's at n - 1
};

// config.dta, record 1: read whole, written whole; opened for reading only by a reader of the
// league. A missing file is error 53.
class ConfigFile {
 public:
  explicit ConfigFile(RecordFile::Access access = RecordFile::Access::kReadWrite);
  ConfigRecord Read();
  void Write(ConfigRecord& record);

 private:
  RecordFile file_;
};

}  // namespace tabulon
