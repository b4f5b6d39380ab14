// Tests of record files: never created, never waited on, records whole by number.
#include "platform/core/record_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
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
class RecordFileTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};
TEST_F(RecordFileTest, RecordFileIsNeverCreated) {
  EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "config.dta", 31); }), 53);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.dta"));
  EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "nowhere/config.dta", 31); }), 76);
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "folder", 31); }), 75);
}

// A FIFO in a league file's place would hold a read-only open until someone writes to it.
TEST_F(RecordFileTest, RecordFileRefusesWhatIsNoRegularFileWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir_ / "owners.dta").c_str(), 0644), 0);
  for (const auto access : {RecordFile::Access::kReadOnly, RecordFile::Access::kReadWrite}) {
    EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "owners.dta", 84, access); }), 75);
  }
}

// A record that would cross the file size limit is refused, never written in part.
TEST_F(RecordFileTest, ARecordThatCannotBeWrittenWholeIsAFailure) {
  WriteFile(dir_ / "TEAM.DTA", std::string(284, 'o'));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    RecordFile file(dir_ / "TEAM.DTA", 142);
    const std::vector<std::uint8_t> record(142, 'n');
    const int number = FailureNumber([&] { file.Write(3, record); });
    _exit(FailureNumber([&] { file.Write(2, record); }) == 0 ? number : 99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 61);
}

TEST_F(RecordFileTest, RecordFileReadsRecordsByNumberAndZeroesWhatLiesBeyondTheEnd) {
  // Two whole records of 4 bytes and half of a third.
  WriteFile(dir_ / "f", std::string("ABCDEFGHij", 10));
  RecordFile file(dir_ / "f", 4);
  std::vector<std::uint8_t> record(4);

  EXPECT_EQ(file.Read(2, record), 4u);
  EXPECT_EQ(record, (std::vector<std::uint8_t>{'E', 'F', 'G', 'H'}));
  EXPECT_EQ(file.Read(3, record), 2u);
  EXPECT_EQ(record, (std::vector<std::uint8_t>{'i', 'j', 0, 0}));
  record.assign(4, 0xFF);
  EXPECT_EQ(file.Read(9, record), 0u);
  EXPECT_EQ(record, (std::vector<std::uint8_t>(4, 0)));
  EXPECT_EQ(FailureNumber([&] { file.Read(0, record); }), 63);
  EXPECT_EQ(FailureNumber([&] { file.Read(-1, record); }), 63);
}

TEST_F(RecordFileTest, RecordFileWritesWholeRecordsInPlaceAndBeyondTheEnd) {
  WriteFile(dir_ / "f", "ABCDEFGH");
  RecordFile file(dir_ / "f", 4);
  const std::vector<std::uint8_t> record = {'w', 'x', 'y', 'z'};
  file.Write(1, record);
  file.Write(4, record);  // leaves a gap of zeros for record 3
  EXPECT_EQ(FailureNumber([&] { file.Write(0, record); }), 63);
  file.Close();
  EXPECT_EQ(ReadFileText(dir_ / "f"), std::string("wxyzEFGH\0\0\0\0wxyz", 16));
  EXPECT_EQ(FailureNumber([&] { file.Write(1, record); }), 52);
}

}  // namespace
}  // namespace tabulon
