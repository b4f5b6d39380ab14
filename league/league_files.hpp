// The league's files: owners.dta, config.dta and one team file per owner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "league/records.hpp"
#include "platform/core/record_file.hpp"

namespace tabulon {

inline constexpr int kMaxOwners = 12;
inline constexpr int kRosterPlaces = 20;
inline constexpr std::size_t kRosterBytes = kRosterPlaces * kPlayerRecordLength;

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
// The team files alone, as LeagueFilesToJournal names them: what a correction may write.
std::vector<std::string> TeamFilesToJournal(const Owners& owners);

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
  // The roster's records, 1 to 20, in one read: the bytes the file holds of them, zero beyond
  // its end. Returns how many it held.
  std::size_t ReadRoster(std::span<std::uint8_t, kRosterBytes> roster);
  // Writes the first roster.size() bytes of the roster in one write, whole or not at all.
  void WriteRoster(std::span<const std::uint8_t> roster);

 private:
  RecordFile file_;
};

// The team files of an update, each read whole once, when it is first needed (the starter index
// reads every one), and written back whole once, when the scan has ended; in between, records
// are read and written in memory. A league is small (a team file is 2,840 bytes), and the
// journal already makes the update all or nothing, so nothing is lost by writing late, and a
// record costs no system call: opening, reading and writing each record at the disk was the
// larger part of an update's time. A record read back is the record last written.
//
// One file per owner, so twelve at most. Two owners whose names give one file name have one
// index entry between them (see the starter index), so no file is written through two images.
class OpenTeamFiles {
 public:
  OpenTeamFiles() = default;
  explicit OpenTeamFiles(RecordFile::Access access) : access_(access) {}

  // Owner n's team file's name as it stands on the disk (n from 1 to kMaxOwners); the file is
  // opened as TeamFile opens it, and read, on first use.
  const std::string& Name(const Owners& owners, int n);
  // Record r (1-20) of owner n's team file. `complete` tells whether the file held it whole.
  PlayerRecord Read(const Owners& owners, int n, int r, bool* complete = nullptr);
  // The same into `record` (see DecodePlayer).
  void Read(const Owners& owners, int n, int r, PlayerRecord& record);
  void Write(const Owners& owners, int n, int r, PlayerRecord& record);
  // Writes every file a record was written to, in one write each: the roster's bytes up to the
  // end of what the file held or of the last record written, whichever is further.
  void WriteBack();
  // Closes every file, written back or not; a failure is reported as TeamFile's own close
  // reports it (not at all: what the update wrote is synced, and checked, when it completes).
  void CloseAll();

 private:
  struct Open {
    explicit Open(const std::string& file_name, RecordFile::Access access)
        : file(file_name, access) {
      held = file.ReadRoster(roster);
    }
    TeamFile file;
    std::array<std::uint8_t, kRosterBytes> roster{};
    std::size_t held = 0;     // the bytes of the roster the file holds
    std::size_t written = 0;  // the end of the last record written since the file was read
  };
  Open& Of(const Owners& owners, int n);
  std::span<std::uint8_t, kPlayerRecordLength> RecordIn(Open& open, int r);

  RecordFile::Access access_ = RecordFile::Access::kReadWrite;
  // Owner n's at n - 1; on the heap, so that the update's state stays small.
  std::array<std::unique_ptr<Open>, kMaxOwners> files_;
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
