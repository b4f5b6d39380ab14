// Tests of the league files: reading the owners list, naming team files, opening team files and
// the configuration record safely and whatever the letter case of their names on disk.
#include "league/league_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::AsUnprivilegedUser;
using testing::FailureNumber;
using testing::OpenToEveryone;
using testing::ReadFileText;
using testing::ScratchDir;
using testing::WorkingDirectory;
using testing::WriteFile;

// Exercises the league's file layer inside a scratch directory made the working directory.
// TeamFileName turns a team into a file name, and ReadOwners reads the owners list. TeamFile and
// OpenTeamFiles read and write fixed-length player records, and ConfigFile reads and writes the
// configuration record. Helpers build file bytes from record numbers and byte positions, so each
// expectation can be worked out by hand. Failures are caught with FailureNumber and compared by
// number, and the tests also check what is left on disk: missing files are never created, and
// names or links that leave the league are refused.
TEST(TeamFileName, DropsBlanksCutsToEightAndUpperCases) {
  struct Case {
    std::string team;
    std::string file;
  };
  // Worked example: "Bay City 49 ers" loses its blanks to become "BayCity49ers", keeps its first
  // eight characters "BayCity4", and is upper-cased to "BAYCITY4" before ".DTA" is added. An empty
  // or all-blank team leaves just ".DTA". Dots, slashes and NUL bytes pass through unchanged,
  // which is why the opening tests below refuse such names.
  const Case cases[] = {
      {"Green Machine", "GREENMAC.DTA"},
      {"Bears", "BEARS.DTA"},
      {"Bay City 49 ers", "BAYCITY4.DTA"},
      {"A B C D E F G H I", "ABCDEFGH.DTA"},
      {"  Bears  ", "BEARS.DTA"},
      {"ABCDEFGH", "ABCDEFGH.DTA"},
      {"ABCDEFGHI", "ABCDEFGH.DTA"},
      {"", ".DTA"},
      {"      ", ".DTA"},
      {"open", "OPEN.DTA"},
      {"Bears.DTA", "BEARS.DT.DTA"},
      {"bnb", "BNB.DTA"},
      {"Caf\x82", "CAF\x82.DTA"},      // only a to z change case
      {"Tab\tTeam", "TAB\tTEAM.DTA"},  // only character 32 is a blank
      {"../etc", "../ETC.DTA"},
      {std::string("BNB\0Team", 8), std::string("BNB\0TEAM.DTA", 12)},
  };
  for (const Case& c : cases) {
    // PrintToString shows the team with escapes, so a failing case with a NUL or tab byte is still
    // readable in the message.
    EXPECT_EQ(TeamFileName(c.team), c.file) << ::testing::PrintToString(c.team);
  }
}

// A league directory entered for the test.
class LeagueFilesTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  // Members are built in declaration order, so the scratch directory exists before here_ enters
  // it, and here_ is destroyed before dir_.
  WorkingDirectory here_{dir_.Path()};
};

// An owners record: the team name blank-filled to 30 bytes, then the game's own 54 bytes.
std::string OwnerRecordBytes(const std::string& team) {
  // Worked example for "Bears": five letters and then blanks fill the team field, and each later
  // byte i holds i * 7 cut to a char, so the game's part never looks like blanks and any cut or
  // shift of it shows.
  std::string record = team;
  record.resize(kOwnerTeamWidth, ' ');
  for (std::size_t i = kOwnerTeamWidth; i < kOwnerRecordLength; ++i) {
    record.push_back(static_cast<char>(i * 7));
  }
  return record;
}

// Records are joined with no separator, so record n starts at (n - 1) times the record length.
std::string OwnersFile(const std::vector<std::string>& teams) {
  std::string file;
  for (const std::string& team : teams) file += OwnerRecordBytes(team);
  return file;
}

TEST_F(LeagueFilesTest, ReadOwnersStopsAtTheFirstOpenPlaceBeforeTheTwelfth) {
  using Teams = std::vector<std::string>;
  const Teams twelve = {"Green Machine", "Bears", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
  Teams open_twelfth = twelve;
  // A twelfth place reading "open" is still kept as a team, as the case for record 12 expects.
  open_twelfth[11] = "open";
  Teams fourteen = twelve;
  fourteen.push_back("M");
  fourteen.push_back("N");
  struct Case {
    const char* what;
    std::string file;
    Teams teams;
  };
  // A record whose team is exactly "open" once its trailing blanks are dropped ends the list,
  // unless it is the twelfth. Records after the twelfth are never read, and leading and inner
  // blanks stay. A last record counts as soon as its team field is whole, even without the game's
  // bytes.
  const Case cases[] = {
      {"open at record 1", OwnersFile({"open", "B", "C"}), {}},
      {"open at record 6",
       OwnersFile({"A", "B", "C", "D", "E", "open", "G"}),
       {"A", "B", "C", "D", "E"}},
      {"no open before record 12", OwnersFile(twelve), twelve},
      {"record 12 reads open", OwnersFile(open_twelfth), open_twelfth},
      {"records beyond 12", OwnersFile(fourteen), twelve},
      {"open is compared as it stands",
       OwnersFile({"Open", "OPEN", " open", std::string("open\0", 5), "open"}),
       {"Open", "OPEN", " open", std::string("open\0", 5)}},
      {"names keep inner blanks and case",
       OwnersFile({" Bay  City 49 ers ", "open"}),
       {" Bay  City 49 ers"}},
      {"the file ends before an open place", OwnersFile({"A", "B", "C"}), {"A", "B", "C"}},
      {"the last team name is whole",
       OwnersFile({"A", "B"}) + "Cats" + std::string(26, ' '),
       {"A", "B", "Cats"}},
      {"the last team name is cut off", OwnersFile({"A", "B"}) + "Cats", {"A", "B"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so the empty file of the last case is what the final
    // check sees.
    WriteFile("owners.dta", c.file);
    const Owners owners = ReadOwners();
    EXPECT_EQ(owners.teams, c.teams) << c.what;
    // OwnerCount follows the number of teams read, and is zero for an empty list.
    EXPECT_EQ(owners.OwnerCount(), static_cast<int>(c.teams.size())) << c.what;
  }
  EXPECT_EQ(ReadFileText("owners.dta"), "");  // only ever read
}

TEST_F(LeagueFilesTest, ReadOwnersWithoutAnOwnersFileFindsNoTeams) {
  EXPECT_EQ(ReadOwners().OwnerCount(), 0);
  // A missing owners file gives no teams rather than a failure, and reading does not create it.
  EXPECT_FALSE(std::filesystem::exists("owners.dta"));
}

TEST_F(LeagueFilesTest, ReadOwnersFindsTheFileWhateverItsLetterCase) {
  // The file is written only in capitals, yet ReadOwners finds it; the other cases reach it under
  // the lower-case name.
  WriteFile("OWNERS.DTA", OwnersFile({"Bears", "open"}));
  const Owners owners = ReadOwners();
  ASSERT_EQ(owners.OwnerCount(), 1);
  EXPECT_EQ(owners.OwnerTeam(1), "Bears");
  // Owners are numbered from 1, and place 0 and places past the count read as an empty name rather
  // than failing.
  EXPECT_EQ(owners.OwnerTeam(0), "");
  EXPECT_EQ(owners.OwnerTeam(2), "");
}

TEST_F(LeagueFilesTest, AWriteProtectedOwnersFileIsStillRead) {
  // The directory is opened to everyone so the unprivileged user can reach the file, whose
  // permissions then allow only reading.
  OpenToEveryone(dir_.Path());
  WriteFile("owners.dta", OwnersFile({"Bears", "open"}));
  std::filesystem::permissions("owners.dta", std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  // The read runs without privileges because a privileged user is not held back by permission
  // bits. Only this way does the read-only file show that ReadOwners needs nothing more than read
  // access.
  EXPECT_TRUE(AsUnprivilegedUser([] { return ReadOwners().OwnerCount() == 1; }));
}

TEST_F(LeagueFilesTest, ReadOwnersSendsOtherFailuresToTheTrap) {
  // A directory under the owners name is a failure other than a missing file, so the trap is
  // reached with number 75 instead of an empty list coming back.
  std::filesystem::create_directory("owners.dta");
  EXPECT_EQ(FailureNumber([] { ReadOwners(); }), 75);
}

// A team file of `count` records, each record's bytes made from its number.
std::string TeamFileBytes(int count) {
  std::string file;
  for (int r = 1; r <= count; ++r) {
    for (std::size_t i = 0; i < kPlayerRecordLength; ++i) {
      // Worked example: byte i of record r is r * 31 + i cut to a char, so byte 0 of record 2 is
      // 62. Because 31 is odd, the first bytes of records differ for every count used here.
      file.push_back(static_cast<char>(r * 31 + static_cast<int>(i)));
    }
  }
  return file;
}

TEST_F(LeagueFilesTest, UnsafeTeamFileNamesAreNeverOpened) {
  WriteFile("BNB", "#!/bin/sh\n");  // the game's program
  std::filesystem::create_directory("sub");
  WriteFile("sub/X.DTA", TeamFileBytes(1));
  // Each name is refused: one with a NUL byte that a C call would read as "BNB", one in a
  // subfolder, one leading up, an absolute path, one with a carriage return, and the empty name.
  // Refusal gives 64 from the constructor and false from TeamFileExists.
  const std::string names[] = {
      std::string("BNB\0.DTA", 8), "sub/X.DTA", "../X.DTA", "/tmp/X.DTA", "A\rB.DTA", "",
  };
  for (const std::string& name : names) {
    EXPECT_FALSE(TeamFileExists(name)) << ::testing::PrintToString(name);
    EXPECT_EQ(FailureNumber([&] { TeamFile file(name); }), 64) << ::testing::PrintToString(name);
  }
  // The program that the NUL name would reach if cut at its NUL is left byte for byte as written.
  EXPECT_EQ(ReadFileText("BNB"), "#!/bin/sh\n");
}

TEST_F(LeagueFilesTest, TeamFilesAreFoundWhateverTheirLetterCaseAndNeverCreated) {
  WriteFile("GreenMac.dta", TeamFileBytes(2));
  // A directory with a team file's name does not count as a team file.
  std::filesystem::create_directory("BEARS.DTA");
  EXPECT_TRUE(TeamFileExists("GREENMAC.DTA"));
  EXPECT_FALSE(TeamFileExists("BEARS.DTA"));
  EXPECT_FALSE(TeamFileExists("LIONS.DTA"));

  TeamFile file("GREENMAC.DTA");
  bool complete = false;
  // Record 2 of a two-record file is whole, so complete is set true.
  const PlayerRecord record = file.Read(2, &complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(record.Bytes[0], static_cast<std::uint8_t>(62));

  // Opening a missing team file fails with 53, and the next check shows nothing was created.
  EXPECT_EQ(FailureNumber([] { TeamFile missing("LIONS.DTA"); }), 53);
  EXPECT_FALSE(std::filesystem::exists("LIONS.DTA"));
}

TEST_F(LeagueFilesTest, TeamFileRecordsAreRewrittenWhole) {
  const std::string original = TeamFileBytes(3);
  WriteFile("BEARS.DTA", original);
  TeamFile file("BEARS.DTA");
  PlayerRecord record = file.Read(2);
  record.WeekPassAtt = 0x0102;
  // WeekPassAtt lies 20 bytes into the record and is stored low byte first, so 0x0102 lands as
  // 0x02 then 0x01. Every other byte of the file, other records included, stays as it was read.
  file.Write(2, record);

  std::string expected = original;
  expected[kPlayerRecordLength + 20] = 0x02;
  expected[kPlayerRecordLength + 21] = 0x01;
  EXPECT_EQ(ReadFileText("BEARS.DTA"), expected);
}

TEST_F(LeagueFilesTest, TeamFileRecordsBeyondTheEndReadAsZero) {
  // The file holds one whole record, then three bytes of the second.
  WriteFile("BEARS.DTA", TeamFileBytes(1) + "Sam");
  TeamFile file("BEARS.DTA");
  bool complete = true;
  const PlayerRecord partial = file.Read(2, &complete);
  EXPECT_FALSE(complete);
  // The part of the record past the file's end is filled with zeros. So Name, a 20-byte field at
  // the record's start, reads as "Sam" and 17 NUL bytes, while complete is cleared.
  EXPECT_EQ(partial.Name, std::string("Sam") + std::string(17, '\0'));
  // A record wholly past the end reads as all zero rather than failing.
  const PlayerRecord beyond = file.Read(20, &complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(beyond.NflTeam, 0);
  EXPECT_EQ(beyond.Slot, 0);
  // Records are numbered from 1, and asking for record 0 fails with 63.
  EXPECT_EQ(FailureNumber([&] { file.Read(0); }), 63);
}

// The update's team files change records in memory; the disk sees each changed file once, when
// they are written back: the file as it was, the records written in place, and nothing else of
// it (a short file's partial tail kept, a file longer than the roster kept beyond it).
TEST_F(LeagueFilesTest, OpenTeamFilesWriteBackEachChangedFileOnceInPlace) {
  struct Case {
    std::string what;
    std::string file;   // BEARS.DTA before
    int record;         // the record written
    std::string after;  // BEARS.DTA after the write-back
  };
  const auto with_change = [](std::string bytes, int r) {
    // Worked example: a change to record 7 lands at 6 record lengths plus 20. A shorter file is
    // first padded with zeros far enough to hold the two changed bytes.
    const std::size_t at = static_cast<std::size_t>(r - 1) * kPlayerRecordLength + 20;
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = 0x02;
    bytes[at + 1] = 0x01;
    return bytes;
  };
  const std::string beyond_roster = TeamFileBytes(22);
  std::string extended = TeamFileBytes(1) + "Sam";
  // Record 5 is written whole, so the expected file reaches five full records, not just the
  // changed bytes.
  extended.resize(5 * kPlayerRecordLength, '\0');  // a hole, then record 5 from nothing
  const Case cases[] = {
      {"a whole roster", TeamFileBytes(20), 7, with_change(TeamFileBytes(20), 7)},
      {"a short file with a partial record", TeamFileBytes(3) + "Sam", 2,
       with_change(TeamFileBytes(3) + "Sam", 2)},
      {"a record beyond the end of a short file", TeamFileBytes(1) + "Sam", 5,
       with_change(extended, 5)},
      {"a file longer than the roster", beyond_roster, 20, with_change(beyond_roster, 20)},
  };
  // Owner 1 is "Bears", whose file name, by the first test, is BEARS.DTA.
  const Owners owners{{"Bears"}};
  for (const Case& c : cases) {
    WriteFile("BEARS.DTA", c.file);
    // A fresh OpenTeamFiles is made for each case, so no record held in memory carries over to the
    // next case's file.
    OpenTeamFiles files;
    PlayerRecord record = files.Read(owners, 1, c.record);
    record.WeekPassAtt = 0x0102;
    files.Write(owners, 1, c.record, record);
    // Until WriteBack the change lives only in memory, yet the next Read already sees it.
    EXPECT_EQ(ReadFileText("BEARS.DTA"), c.file) << c.what << ": written before the write-back";
    EXPECT_EQ(files.Read(owners, 1, c.record).WeekPassAtt, 0x0102) << c.what;
    // After WriteBack the file is its old bytes with only the two changed bytes replaced. Its
    // length grows only as far as the written record needs.
    files.WriteBack();
    EXPECT_EQ(ReadFileText("BEARS.DTA"), c.after) << c.what;
  }
}

TEST_F(LeagueFilesTest, OpenTeamFilesWriteNothingBackOfAFileOnlyRead) {
  WriteFile("BEARS.DTA", TeamFileBytes(20));
  // Only the owner may read the file, and nobody may write it.
  std::filesystem::permissions("BEARS.DTA", std::filesystem::perms::owner_read);
  const Owners owners{{"Bears"}};
  OpenTeamFiles files(RecordFile::Access::kReadOnly);
  bool complete = false;
  // Record 20 is the last of the twenty written, and its first byte sits 19 record lengths in.
  EXPECT_EQ(files.Read(owners, 1, 20, &complete).Bytes[0],
            TeamFileBytes(20)[19 * kPlayerRecordLength]);
  EXPECT_TRUE(complete);
  files.WriteBack();  // a write through the read-only file would fail
  // Record 21 is refused with 63, even though a TeamFile reads records past a file's end as zero.
  EXPECT_EQ(FailureNumber([&] { files.Read(owners, 1, 21); }), 63);
}

// A configuration record with the game's own bytes set, week 4 and the game disk flag 1.
std::string ConfigBytes() {
  std::string record;
  for (std::size_t i = 0; i < kConfigRecordLength; ++i) {
    // Bytes start at 0xA0 and rise by one, so bytes the test never names are distinct, and any
    // byte moved or lost would show.
    record.push_back(static_cast<char>(0xA0 + i));
  }
  record[0] = 1;
  record[1] = 0;
  // WeekOfPlay is the four bytes starting at byte 20.
  record.replace(20, 4, std::string("\x00\x00\x80\x40", 4));  // 4.0
  return record;
}

TEST_F(LeagueFilesTest, ConfigRecordIsReadAndWrittenWhole) {
  // The name on disk mixes case, and ConfigFile finds it and writes back into this same file.
  WriteFile("Config.DTA", ConfigBytes());
  ConfigFile file;
  ConfigRecord record = file.Read();
  EXPECT_EQ(record.GameDiskFlag, 1);
  EXPECT_EQ(record.WeekOfPlay, 4.0F);
  record.WeekOfPlay = 5;
  file.Write(record);

  std::string expected = ConfigBytes();
  // Only the four week bytes differ after the write, so the record was written back over itself.
  expected.replace(20, 4, std::string("\x00\x00\xA0\x40", 4));  // 5.0
  EXPECT_EQ(ReadFileText("Config.DTA"), expected);
  // No second file appears under the lower-case name.
  EXPECT_FALSE(std::filesystem::exists("config.dta"));
}

TEST_F(LeagueFilesTest, AShortConfigFileReadsZeroesAndIsWrittenBackWhole) {
  // The file holds five bytes: the flag bytes, then "xyz". Everything after them reads as zero, so
  // the week is 0.
  WriteFile("config.dta", std::string("\x01\x00xyz", 5));
  ConfigFile file;
  ConfigRecord record = file.Read();
  EXPECT_EQ(record.GameDiskFlag, 1);
  EXPECT_EQ(record.WeekOfPlay, 0.0F);
  record.WeekOfPlay = 1;
  file.Write(record);

  // Write extends the file to the whole record of 31 bytes. It keeps the five bytes that were read
  // and writes zeros after them, apart from the week.
  std::string expected = std::string("\x01\x00xyz", 5) + std::string(26, '\0');
  expected.replace(20, 4, std::string("\x00\x00\x80\x3F", 4));  // 1.0
  EXPECT_EQ(ReadFileText("config.dta"), expected);
}

// A league file that is a link to a file elsewhere would carry the update's writes out of the
// league: refused as a write-protected file is. A link that stays in the league is fine.
TEST_F(LeagueFilesTest, LeagueFilesThatLeadOutOfTheLeagueAreNeverOpenedToWrite) {
  ScratchDir elsewhere;
  // Each file is 2840 bytes of one letter, so any write into the outside file would show in the
  // final check.
  WriteFile(elsewhere / "victim", std::string(2840, 'v'));
  WriteFile("REAL.DTA", std::string(2840, 'r'));
  std::filesystem::create_symlink(elsewhere / "victim", "OUT.DTA");
  std::filesystem::create_symlink(elsewhere / "nothing", "DANGLING.DTA");
  // IN.DTA leads to a file inside the league, while OUT.DTA and config.dta lead to the outside
  // file and DANGLING.DTA leads outside to nothing.
  std::filesystem::create_symlink("REAL.DTA", "IN.DTA");
  std::filesystem::create_symlink(elsewhere / "victim", "config.dta");
  EXPECT_EQ(FailureNumber([] { TeamFile file("OUT.DTA"); }), 70);
  EXPECT_EQ(FailureNumber([] { TeamFile file("DANGLING.DTA"); }), 70);
  // FailureNumber gives 0 here, since a link that stays in the league opens as a team file.
  EXPECT_EQ(FailureNumber([] { TeamFile file("IN.DTA"); }), 0);
  EXPECT_EQ(FailureNumber([] { ConfigFile file; }), 70);
  // The file outside the league keeps every byte.
  EXPECT_EQ(ReadFileText(elsewhere / "victim"), std::string(2840, 'v'));
}

TEST_F(LeagueFilesTest, AMissingConfigFileIsNotFoundAndNotCreated) {
  // A missing configuration file fails with 53, the same number as a missing team file, and
  // nothing is created.
  EXPECT_EQ(FailureNumber([] { ConfigFile file; }), 53);
  EXPECT_FALSE(std::filesystem::exists("config.dta"));
}

}  // namespace
}  // namespace tabulon
