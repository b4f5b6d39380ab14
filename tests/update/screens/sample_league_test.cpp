// The sample league that ships in data/sample, updated with its week-5 capture: the starters it
// means to leave for the report are the only ones listed, and nothing outside the statistics
// changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/update_keys.hpp"
#include "tests/update/screens/update_fixture.hpp"
#include "update/core/run_end.hpp"

namespace tabulon::testing {
namespace {

// The six team files of the sample league; each one is checked record by record against its
// shipped copy in TABULON_SAMPLE_DIR.
const char* const kTeamFiles[] = {"GREENMAC.DTA", "BAYCITY4.DTA", "HOGHEAVE.DTA",
                                  "BLITZBRO.DTA", "SUNDAYGR.DTA", "FOURTHDO.DTA"};

// Fields whose names start with Week or Season may change in the update. Any other field must
// match the shipped value, and so must a field ending in Tackles, so tackle counts have to come
// through unchanged.
bool IsStatistic(const FieldInfo& field) {
  const std::string name = field.name;
  return (name.starts_with("Week") || name.starts_with("Season")) && !name.ends_with("Tackles");
}

TEST(SampleLeague, UpdatesWithItsWeekFiveCapture) {
  UpdateHarness h;
  // The files are copied before LoadOwners, because it reads owners.dta from the working
  // directory.
  CopyFiles(TABULON_SAMPLE_DIR, h.dir.Path());
  h.Keys({SampleWeek5().UpdateAlone()});
  h.LoadOwners();
  EXPECT_TRUE(std::holds_alternative<ends::Completed>(h.RunWeek()));

  const std::vector<std::uint8_t> report = ReadFile("problem.prn");
  // Compared byte for byte, so the CRLF line ends and the padded heading lines must match exactly.
  EXPECT_EQ(std::string(report.begin(), report.end()),
            "                               PROBLEM PLAYERS                                \r\n"
            " \r\n"
            "             The following starter's stat files were not updated              \r\n"
            "           This may be due to spelling errors or the fact that they           \r\n"
            "              did not have any stats listed in the download file              \r\n"
            "   \r\n"
            "Week 5 update, 2026-10-04: 4 starters not updated\r\n"
            "\r\n"
            "PLAYER               SLOT             TEAM\r\n"
            "JR.,LONNIE           RUNNING BACK     Green Machine\r\n"
            "III,ZEKE             DEFENSIVE LINE   Bay City 49 ers\r\n"
            "MCFARQUHAR,DELBERT   DEFENSIVE BACK   Hog Heaven\r\n"
            "GREYTHORN,NOLAN      DEFENSIVE BACK   Blitz Brothers\r\n");
  EXPECT_EQ(h.state.Index.size(), 90u);

  const std::filesystem::path shipped = TABULON_SAMPLE_DIR;
  for (const char* name : kTeamFiles) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> before = ReadFile((shipped / name).string());
    const std::vector<std::uint8_t> after = ReadFile(name);
    // Equal sizes mean no record was added or dropped. The EXPECT_NE then requires at least one
    // statistic to have changed.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // Records are walked in steps of kPlayerRecordLength. Integer division leaves out any trailing
    // bytes short of a whole record.
    for (std::size_t r = 0; r < before.size() / kPlayerRecordLength; ++r) {
      const TestRecord was = TestRecord::FromBytes(before, r * kPlayerRecordLength);
      const TestRecord is = TestRecord::FromBytes(after, r * kPlayerRecordLength);
      for (const FieldInfo& field : kPlayerFields) {
        if (IsStatistic(field)) continue;
        // The record number in the message counts from 1.
        EXPECT_EQ(is.Show(field), was.Show(field)) << "record " << r + 1 << " " << field.name;
      }
    }
  }
  // The capture and the owners list must come out of the update byte for byte as shipped.
  EXPECT_EQ(ReadFile("WEEK5.CAP"), ReadFile((shipped / "WEEK5.CAP").string()));
  EXPECT_EQ(ReadFile("owners.dta"), ReadFile((shipped / "owners.dta").string()));
}

}  // namespace
}  // namespace tabulon::testing
