// The core of the weekly update, which knows no screen: what it is given (the league's owners, its
// journal, and whoever watches it), the state it keeps while it runs, what it reports as it goes,
// and what became of it. The screens, tabulon-capture and the run without a screen all use it;
// the run's stages and the questions they put to a front end are in update/core/update_run.hpp.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "league/journal.hpp"
#include "league/league_files.hpp"
#include "league/records.hpp"
#include "update/core/download_format.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon {

// A record a section reader has written: the index entry, the record as it now stands on the
// disk, and the columns of the section it was read from (their weekly figures are in the record).
struct WrittenPlayer {
  const StarterEntry& entry;
  const PlayerRecord& record;
  std::span<const SectionColumn> columns;
};

// What the core tells whoever watches it, as it happens and in this order; each does nothing
// unless overridden. The screens draw the progress marker, the players and the pauses from it; a
// run without a screen only lets an ending signal stop it. Any of them may throw to end the
// update, which is then put back.
class UpdateObserver {
 public:
  UpdateObserver() = default;
  virtual ~UpdateObserver() = default;
  UpdateObserver(const UpdateObserver&) = delete;
  UpdateObserver& operator=(const UpdateObserver&) = delete;

  // A week's update begins, once its files are journalled and its week stored; or a correction
  // begins, before the index and the league's history are read.
  virtual void WeekBegins() {}
  // Before each of the 20 roster places of each owner's team file is read for the index.
  virtual void RosterPlaceReached() {}
  // The index of the week's update is built.
  virtual void IndexBuilt() {}
  // The first team's block was found: what follows is the teams' players. (When it is not, the
  // update is put back and its run ends with that as its outcome: see run_end.hpp.)
  virtual void FirstTeamFound() {}
  // Before each line of the download file and before each record is read: where the update may
  // stop, between two records and never inside one.
  virtual void MayStop() {}
  // A line of the download file named an NFL team: its block begins.
  virtual void TeamReached() {}
  // A section reader wrote a record, a bench player's included.
  virtual void PlayerWritten([[maybe_unused]] const WrittenPlayer& player) {}
  // The download file is read to its end.
  virtual void DownloadEnded() {}
  // The scan is over, whether the download file ended or its last line to scan was read: the
  // team files are written back next.
  virtual void ScanEnded() {}
};

// What the core is given for a run.
struct UpdateCore {
  const Owners& owners;
  // The league's journal, locked for the run: what makes the update all or nothing.
  LeagueJournal& journal;
  UpdateObserver& observer;
};

// Why a correction left a record as it was.
enum class UntouchedWhy {
  kWouldNotFit,          // a corrected figure would not fit its field (the update's own rule)
  kNothingToCorrectFrom  // the corrected file names the player in a section the week as the
                         // league took it did not: there is no figure to correct from
};

// A record a correction left as it was.
struct UntouchedRecord {
  std::string player;  // LAST,FIRST, as the index and the problem players report name him
  std::string team;    // the league team whose file holds him
  DownloadSection section;
  UntouchedWhy why;
  friend bool operator==(const UntouchedRecord&, const UntouchedRecord&) = default;
};

// What became of an update, for the line left on standard error at the end of the run.
struct UpdateResult {
  bool applied = false;  // the update completed: it stands, whatever came after
  float week = 0;
  int starters_not_updated = 0;
  std::string listed_in;       // where the report went ("problem.prn"), or "" for nowhere
  std::string report_failure;  // why the report last failed to be written, or ""
  // A correction of `week`: the records it changed, whether the week was the league's own (its
  // weekly figures were corrected too), and the records it left as they were.
  bool corrected = false;
  int records_corrected = 0;
  bool weekly_corrected = false;
  std::vector<UntouchedRecord> untouched{};
  // Lines of the download file too long for any download file, passed over whatever they held:
  // how many, the number of the first, and the file as the user named it.
  std::size_t long_lines = 0;
  std::size_t first_long_line = 0;
  std::string download{};
};

// The state the update keeps while it runs; its Result stands however the run ends. Its fields
// are all CamelCase, as CurrentTeam has always been named.
struct UpdateState {
  int CurrentTeam = 0;
  StarterIndex Index;
  // The team files of the week being applied: read by the index, written by the scan.
  OpenTeamFiles TeamFiles;
  UpdateResult Result;
};

// Closes the week's team files however its update ends, written back or not.
struct ClosingTeamFiles {
  OpenTeamFiles& files;
  ~ClosingTeamFiles() { files.CloseAll(); }
};

}  // namespace tabulon
