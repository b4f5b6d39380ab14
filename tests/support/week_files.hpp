// A league of one team for the tests of weeks and corrections, and its download files: each file
// gives the season totals through its week, stamped as tabulon-capture stamps them, or not.
#pragma once

#include <string>
#include <vector>

#include "league/league_files.hpp"
#include "league/records.hpp"
#include "platform/core/durable_files.hpp"
#include "tests/support/league_builder.hpp"
#include "update/core/download_stamp.hpp"

namespace tabulon::testing {

inline constexpr int kJetsTeam = 11;
inline constexpr int kVikingsTeam = 21;
inline constexpr int kSeason = 2026;

// Alpha's records, by their place in its team file.
inline constexpr int kHall = 1;       // a running back of the Jets
inline constexpr int kJefferson = 2;  // a receiver of the Vikings
inline constexpr int kBench = 3;      // a running back of the Jets on the bench

// The one team Alpha at week `week`, its players with no figures yet.
inline void WriteAlpha(float week) {
  WriteOwners({"Alpha"});
  WriteConfig(week);
  WriteTeamFile("ALPHA.DTA", Roster({Player("Breece Hall", 2, kJetsTeam),
                                     Player("Justin Jefferson", 5, kVikingsTeam),
                                     Player("Bo Bench", 15, kJetsTeam)}));
}

// The season totals a file gives Alpha's players.
struct Totals {
  int carries = 0;  // Hall's rushing attempts and yards
  int rush_yards = 0;
  int receptions = 0;  // Jefferson's receptions and yards
  int rec_yards = 0;
  int bench_carries = 0;  // Bench's rushing attempts
};

// The file's lines: `stamp` first when it is not empty, then the Jets' rushing and the Vikings'
// receiving.
inline std::vector<std::string> WeekLines(const Totals& totals, const std::string& stamp = "") {
  std::vector<std::string> lines;
  if (!stamp.empty()) lines.push_back(stamp);
  const std::vector<std::string> blocks = {
      "ATLANTA FALCONS",
      "NEW YORK JETS",
      "RUSHING          ATT  YDS  AVG  LG  TD",
      PlayerLine("HALL,BREECE", std::to_string(totals.carries) + " " +
                                    std::to_string(totals.rush_yards) + " 4.0 9 1"),
      PlayerLine("BENCH,BO", std::to_string(totals.bench_carries) + " 10 2.0 5 0"),
      "TEAM             100  400  4.0  22   3",
      "MINNESOTA VIKINGS",
      "RECEIVING         NO  YDS  AVG  LG  TD",
      PlayerLine("JEFFERSON,JUSTI", std::to_string(totals.receptions) + " " +
                                        std::to_string(totals.rec_yards) + " 13.3 20 1"),
      "TEAM              80 1010 12.6  41   6"};
  lines.insert(lines.end(), blocks.begin(), blocks.end());
  return lines;
}

// A stamp of season 2026 (or `season`), as tabulon-capture writes it.
inline std::string Stamp(int week, bool correction = false,
                         const std::vector<NeededCorrection>& after = {}, int season = kSeason) {
  return StampLine(DownloadStamp{season, week, false, correction, after});
}

// The correction `file` is, as a stamp that needs it names it.
inline NeededCorrection Needed(int week, const std::string& file) {
  return NeededCorrection{week, ShortDigest(DigestOfFile(file))};
}

// Alpha's record `r` as it stands.
inline PlayerRecord AlphaRecord(int r) {
  return TeamFile("ALPHA.DTA", RecordFile::Access::kReadOnly).Read(r);
}

}  // namespace tabulon::testing
