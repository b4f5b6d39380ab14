// The index of the week, the first-team search and the scan loop over the download file.
#include "update/core/scan_loop.hpp"

#include <bit>
#include <cstdint>
#include <string>

#include "league/tables.hpp"
#include "platform/core/text.hpp"
#include "update/core/sections.hpp"

namespace tabulon {
namespace {

// The team check: the first NFL team, in TeamName order, whose name the line holds.
void CheckTeamLine(UpdateObserver& observer, UpdateState& state, const std::string& line) {
  const std::uint32_t teams = TeamsNamedIn(line);
  if (teams == 0) return;
  state.CurrentTeam = std::countr_zero(teams) + 1;
  observer.TeamReached();
}

// Every reader whose header test the line passes, in the sections' order; a line that passes
// two runs both, the second starting where the first stopped.
void DispatchSections(UpdateState& state, DownloadStream& download, const StarterLookup& players,
                      const std::string& line, EntryTaker& taker) {
  for (const SectionFormat& format : DownloadSections()) {
    if (IsHeaderOf(format, line)) ReadSection(state.CurrentTeam, download, players, format, taker);
  }
}

}  // namespace

void ScanTeamBlocks(UpdateObserver& observer, UpdateState& state, DownloadStream& download,
                    EntryTaker& taker) {
  const StarterLookup players(state.Index);
  std::string line;  // its room used again for every line
  for (int i = 1; i <= kScanLines; ++i) {
    observer.MayStop();
    if (download.AtEnd()) {
      observer.DownloadEnded();
      return;
    }
    download.ReadLine(line);
    TrimAndUpperCase(line);
    CheckTeamLine(observer, state, line);
    DispatchSections(state, download, players, line, taker);
  }
}

bool SkipToFirstTeam(UpdateObserver& observer, UpdateState& state, DownloadStream& download) {
  for (int i = 1; i <= kFirstTeamSearchLines && !download.AtEnd(); ++i) {
    if (UpperCase(download.ReadLine()).find(kFirstTeamLine) != std::string::npos) {
      state.CurrentTeam = kAtlantaFalcons;
      observer.FirstTeamFound();
      return true;
    }
  }
  return false;
}

void ReadTeamBlocks(UpdateCore& core, UpdateState& state, DownloadStream& download) {
  RecordWriter writer(core, state);
  ScanTeamBlocks(core.observer, state, download, writer);
  core.observer.ScanEnded();
  state.TeamFiles.WriteBack();
}

void IndexTeams(UpdateCore& core, UpdateState& state) {
  state.Index.clear();
  state.Index = ReadStarterIndex(core.owners, state.TeamFiles,
                                 [&core] { core.observer.RosterPlaceReached(); });
}

bool ScanDownload(UpdateCore& core, UpdateState& state, DownloadStream& download) {
  if (!SkipToFirstTeam(core.observer, state, download)) return false;
  ReadTeamBlocks(core, state, download);
  return true;
}

}  // namespace tabulon
