// The download file's stamp: the one exact form read, everything else refused, and where in a
// file it is looked for.
#include "update/core/download_stamp.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/cases.hpp"
#include "tests/support/league_builder.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon::testing {
namespace {

// Each line is checked both ways: parsed, it must give exactly its stamp or none, and every stamp
// that parses must be written back by StampLine as the very same line. A stamp reads as {season,
// week, post-season, correction, corrections needed first}; weeks 1 to 22 pass, 0 and 23 fail.
TEST(DownloadStamp, ReadsTheExactFormAndNothingElse) {
  struct Case {
    const char* what;
    std::string line;
    std::optional<DownloadStamp> stamp;
  };
  // A correction needed first is a week and an 8-digit lower-case hex digest; each must be a week
  // before the stamp's own, in rising order, so week 4 after 3 passes but 5 after week 5 fails.
  const Case cases[] = {
      {"a week", "TABULON-CAPTURE SEASON 2026 WEEK 5 REG",
       DownloadStamp{2026, 5, false, false, {}}},
      {"post-season", "TABULON-CAPTURE SEASON 2025 WEEK 19 POST",
       DownloadStamp{2025, 19, true, false, {}}},
      {"a correction", "TABULON-CAPTURE SEASON 2026 WEEK 3 REG CORRECTION",
       DownloadStamp{2026, 3, false, true, {}}},
      {"corrections needed first",
       "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 3:1f2e9a0b 4:00ff00aa",
       DownloadStamp{2026, 5, false, false, {{3, "1f2e9a0b"}, {4, "00ff00aa"}}}},
      {"a correction after another",
       "TABULON-CAPTURE SEASON 2026 WEEK 4 REG CORRECTION AFTER 3:1f2e9a0b",
       DownloadStamp{2026, 4, false, true, {{3, "1f2e9a0b"}}}},
      {"the old service's heading", "NFL INDIVIDUAL STATISTICS THROUGH WEEK 5", std::nullopt},
      {"lower case", "tabulon-capture season 2026 week 5 reg", std::nullopt},
      {"two blanks", "TABULON-CAPTURE SEASON 2026  WEEK 5 REG", std::nullopt},
      {"a trailing blank", "TABULON-CAPTURE SEASON 2026 WEEK 5 REG ", std::nullopt},
      {"week 0", "TABULON-CAPTURE SEASON 2026 WEEK 0 REG", std::nullopt},
      {"week 23", "TABULON-CAPTURE SEASON 2026 WEEK 23 REG", std::nullopt},
      {"a leading zero", "TABULON-CAPTURE SEASON 2026 WEEK 05 REG", std::nullopt},
      {"a week past the end of the 32-bit range", "TABULON-CAPTURE SEASON 2026 WEEK 4294967301 REG",
       std::nullopt},
      {"a season of two digits", "TABULON-CAPTURE SEASON 26 WEEK 5 REG", std::nullopt},
      {"no season part", "TABULON-CAPTURE SEASON 2026 WEEK 5", std::nullopt},
      {"another season part", "TABULON-CAPTURE SEASON 2026 WEEK 5 PRE", std::nullopt},
      {"AFTER with nothing", "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER", std::nullopt},
      {"a short digest of 6", "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 3:1f2e9a",
       std::nullopt},
      {"upper-case hex", "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 3:1F2E9A0B", std::nullopt},
      {"a correction not before the week",
       "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 5:1f2e9a0b", std::nullopt},
      {"corrections out of order",
       "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 4:1f2e9a0b 3:1f2e9a0b", std::nullopt},
      {"CORRECTION after AFTER",
       "TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 3:1f2e9a0b CORRECTION", std::nullopt},
      {"a word more", "TABULON-CAPTURE SEASON 2026 WEEK 5 REG FINAL", std::nullopt},
  };
  // The line is streamed with each expectation so a failing case names its input.
  ForEachCase(cases, [](const Case& c) {
    EXPECT_EQ(ParseStamp(c.line), c.stamp) << c.line;
    // Refused lines have no stamp to write back, so the round trip is checked for accepted ones
    // only.
    if (c.stamp) {
      EXPECT_EQ(StampLine(*c.stamp), c.line);
    }
  });
}

// A stamp counts only in the lines before the first team heading, ATLANTA FALCONS here; later
// lines are not read for it.
TEST(DownloadStamp, IsLookedForBeforeTheFirstTeamOnly) {
  // Held for the whole test; every case writes week.cap by the same name, so each case replaces
  // the one before.
  const ScratchWorkDir here;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::optional<int> week;
    // The malformed line's own text, reported instead of a stamp.
    std::optional<std::string> malformed;
  };
  const std::string stamp = "TABULON-CAPTURE SEASON 2026 WEEK 5 REG";
  // Two stamps read as no stamp, with the second named as malformed, so the first is never taken
  // on its own.
  const Case cases[] = {
      {"first line", {stamp, "", "ATLANTA FALCONS"}, 5, std::nullopt},
      {"after other lines", {"NFL STATISTICS", stamp, "ATLANTA FALCONS"}, 5, std::nullopt},
      {"after the first team", {"ATLANTA FALCONS", stamp}, std::nullopt, std::nullopt},
      {"none", {"ATLANTA FALCONS"}, std::nullopt, std::nullopt},
      {"malformed",
       {"TABULON-CAPTURE WEEK 5", "ATLANTA FALCONS"},
       std::nullopt,
       "TABULON-CAPTURE WEEK 5"},
      {"two stamps",
       {stamp, "TABULON-CAPTURE SEASON 2026 WEEK 6 REG", "ATLANTA FALCONS"},
       std::nullopt,
       "TABULON-CAPTURE SEASON 2026 WEEK 6 REG"},
  };
  ForEachCase(cases, [](const Case& c) {
    WriteDownload("week.cap", c.lines);
    const StampFound found = ReadStamp("week.cap");
    // Only the week is compared; a found stamp becomes its week, none stays nullopt.
    EXPECT_EQ(found.stamp ? std::optional(found.stamp->week) : std::nullopt, c.week);
    EXPECT_EQ(found.malformed, c.malformed);
  });
}

}  // namespace
}  // namespace tabulon::testing
