// Tests of the file layer: the errno table, the file test, letter-case lookup of league names,
// record files, and text files with PC line ends.
#include "platform/files.hpp"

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

#include "platform/errors.hpp"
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

TEST(ErrorNumberForErrno, MapsEachSystemFailureToThePcNumber) {
  struct Case {
    int errnum;
    int number;
  };
  const Case cases[] = {
      {ENOENT, 53},       {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},
      {ENOSPC, 61},       {EDQUOT, 61},  {EMFILE, 67}, {ENFILE, 67}, {EIO, 57},
      {ENAMETOOLONG, 64}, {ENXIO, 68},   {ENODEV, 68}, {EISDIR, 75}, {ENOMEM, 7},
      {EFBIG, 61},
      {EBUSY, 75},        {ETXTBSY, 75}, {ELOOP, 75},  {EINVAL, 75}, {ESPIPE, 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorNumberForErrno(c.errnum), c.number) << strerrorname_np(c.errnum);
  }
}

class FilesTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(FilesTest, FileExistsOnlyForRegularFilesThatOpen) {
  WriteFile(dir_ / "team.dta", "x");
  WriteFile(dir_ / "empty.dta", "");
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "folder");
  std::filesystem::create_symlink(dir_ / "team.dta", dir_ / "link.dta");
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "dangling");

  struct Case {
    std::string name;
    bool exists;
  };
  const Case cases[] = {
      {dir_ / "team.dta", true},
      {dir_ / "empty.dta", true},
      {dir_ / "link.dta", true},
      {dir_ / "dangling", false},
      {dir_ / "folder", false},
      {dir_ / "pipe", false},  // and it must not wait for a writer
      {"/dev/null", false},
      {"/dev/zero", false},
      {dir_ / "missing", false},
      {dir_ / "team.dta" + std::string(1, '\0') + "x", false},
      {dir_ / "nowhere/team.dta", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(FilesTest, FileExistsIsFalseForAFileWeMayNotRead) {
  OpenToEveryone(dir_.Path());
  WriteFile(dir_ / "secret", "x");
  WriteFile(dir_ / "public", "x");
  std::filesystem::permissions(dir_ / "secret", std::filesystem::perms::none);
  std::filesystem::permissions(dir_ / "public", std::filesystem::perms::all);
  EXPECT_TRUE(AsUnprivilegedUser(
      [&] { return !FileExists(dir_ / "secret") && FileExists(dir_ / "public"); }));
}

TEST(IsUnsafeFileName, RefusesNamesThatLeaveTheDirectoryOrAreCutShort) {
  struct Case {
    std::string name;
    bool unsafe;
  };
  const Case cases[] = {
      {"BEARS.DTA", false},  {".DTA", false},
      {"A\260B.DTA", false},  // code page 437 characters are ordinary
      {"\x7F.DTA", false},   {"", true},
      {"../X.DTA", true},    {"A/B.DTA", true},
      {"/ETC.DTA", true},    {std::string("BNB\0.DTA", 8), true},
      {"A\tB.DTA", true},    {"A\037B.DTA", true},
      {"A\nB.DTA", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUnsafeFileName(c.name), c.unsafe) << c.name;
}

TEST_F(FilesTest, LeagueFileNameFindsTheNameWhateverItsLetterCase) {
  WorkingDirectory here(dir_.Path());
  WriteFile("OWNERS.DTA", "");
  WriteFile("Config.dta", "");
  WriteFile("config.DTA", "");
  WriteFile("GreenMac.dta", "");
  WriteFile("GREENMAC.DTA", "");
  std::filesystem::create_directory("title.scn");
  std::filesystem::create_symlink("gone", "BEARS.DTA");

  struct Case {
    std::string name;
    std::string found;
  };
  const Case cases[] = {
      {"owners.dta", "OWNERS.DTA"},
      {"config.dta", "Config.dta"},      // of two, the first in byte order
      {"GREENMAC.DTA", "GREENMAC.DTA"},  // the exact name first
      {"greenmac.dta", "GREENMAC.DTA"},
      {"title.scn", "title.scn"},  // exists, of whatever kind
      {"bears.dta", "BEARS.DTA"},
      {"missing.dta", "missing.dta"},
      {"owners.dt", "owners.dt"},
      {"./owners.dta", "./owners.dta"},  // only bare names are looked up
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LeagueFileName(c.name), c.found) << c.name;
}

// ---- RecordFile ----

TEST_F(FilesTest, RecordFileIsNeverCreated) {
  EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "config.dta", 31); }), 53);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.dta"));
  EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "nowhere/config.dta", 31); }), 76);
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "folder", 31); }), 75);
}

// A FIFO in a league file's place would hold a read-only open until someone writes to it.
TEST_F(FilesTest, RecordFileRefusesWhatIsNoRegularFileWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir_ / "owners.dta").c_str(), 0644), 0);
  for (const auto access : {RecordFile::Access::kReadOnly, RecordFile::Access::kReadWrite}) {
    EXPECT_EQ(FailureNumber([&] { RecordFile file(dir_ / "owners.dta", 84, access); }), 75);
  }
}

// A record that would cross the file size limit is refused, never written in part.
TEST_F(FilesTest, ARecordThatCannotBeWrittenWholeIsAFailure) {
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

TEST_F(FilesTest, RecordFileReadsRecordsByNumberAndZeroesWhatLiesBeyondTheEnd) {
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

TEST_F(FilesTest, RecordFileWritesWholeRecordsInPlaceAndBeyondTheEnd) {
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

// ---- TextReader ----

// Long texts shown by their start and length, so a failure stays readable.
std::string Shortly(const std::string& text) {
  if (text.size() <= 24) return ::testing::PrintToString(text);
  return ::testing::PrintToString(text.substr(0, 12)) + "..." +
         ::testing::PrintToString(text.substr(text.size() - 6)) + " (" +
         std::to_string(text.size()) + " bytes)";
}

std::string Describe(const std::vector<std::string>& lines) {
  std::string description = "{";
  for (const std::string& line : lines) description += " " + Shortly(line);
  return description + " }";
}

std::vector<std::string> ReadAllLines(const std::string& path) {
  TextReader reader(path);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

TEST_F(FilesTest, TextReaderEndsLinesAtCrLfLfOrCrAndTheFileAtCtrlZ) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const std::string chunk_less_one(kTextReadChunk - 1, 'a');
  const std::string long_line(100 * 1024, 'L');
  const Case cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
      {"no final end", {"no final end"}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},  // LF then CR: two line ends
      {"one\r\ntwo\x1Agone\r\n", {"one", "two"}},
      {"one\r\n\x1A", {"one"}},
      {"\032gone", {}},
      {std::string("a\0b\r\n\0", 6), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"  blanks stay  \r\n", {"  blanks stay  "}},
      {long_line + "\r\nnext", {long_line, "next"}},
      // The line ends at the edge of what one read brings.
      {chunk_less_one + "\r\nb", {chunk_less_one, "b"}},
      {chunk_less_one + "\rb", {chunk_less_one, "b"}},
      {chunk_less_one + "\r", {chunk_less_one}},
      {chunk_less_one + "\r\r\n", {chunk_less_one, ""}},
      {chunk_less_one + "a\nb", {chunk_less_one + "a", "b"}},
      {chunk_less_one + "a\032b", {chunk_less_one + "a"}},
  };
  for (const Case& c : cases) {
    WriteFile(dir_ / "text", c.bytes);
    const Lines lines = ReadAllLines(dir_ / "text");
    EXPECT_TRUE(lines == c.lines) << "input of " << c.bytes.size() << " bytes " << Shortly(c.bytes)
                                  << "\n  read " << Describe(lines) << "\n  want "
                                  << Describe(c.lines);
  }
}

TEST_F(FilesTest, TextReaderFailsPastTheEnd) {
  WriteFile(dir_ / "text", "only\r\n");
  TextReader reader(dir_ / "text");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "only");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(FailureNumber([&] { reader.ReadLine(); }), 62);
}

TEST_F(FilesTest, TextReaderOpensOnlyRegularFiles) {
  std::filesystem::create_directory(dir_ / "folder");
  WriteFile(dir_ / "file", "x");
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  struct Case {
    std::string name;
    int number;
  };
  const Case cases[] = {
      {dir_ / "missing", 53},
      {dir_ / "nowhere/x.cap", 76},
      {dir_ / "file/x.cap", 76},
      {dir_ / "folder", 75},
      {dir_ / "pipe", 75},  // refused at once, never waited on
      {"/dev/null", 75},
      {dir_ / "file" + std::string(1, '\0'), 64},
      {dir_ / std::string(300, 'n'), 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureNumber([&] { TextReader reader(c.name); }), c.number) << c.name;
  }
}

// ---- TextWriter ----

TEST_F(FilesTest, TextWriterReplacesTheFileAndEndsLinesWithCrLf) {
  WriteFile(dir_ / "problem.prn", "old contents that are longer");
  TextWriter writer(dir_ / "problem.prn");
  writer.WriteLine("first");
  writer.WriteLine("");
  writer.WriteLine(std::string("n\0l", 3));
  writer.Close();
  EXPECT_EQ(ReadFileText(dir_ / "problem.prn"), std::string("first\r\n\r\nn\0l\r\n", 14));
}

TEST_F(FilesTest, TextWriterWritesLongTextsWhole) {
  const std::string line(1000, 'x');
  {
    TextWriter writer(dir_ / "big.prn");
    for (int i = 0; i < 200; ++i) writer.WriteLine(line);
    writer.Close();
  }
  EXPECT_EQ(ReadFileText(dir_ / "big.prn").size(), 200u * 1002u);
}

TEST_F(FilesTest, AReportCutShortLeavesThePreviousOneWhole) {
  WriteFile(dir_ / "problem.prn", "last week's report\r\n");
  {
    TextWriter writer(dir_ / "problem.prn");
    writer.WriteLine("half of");
  }  // Ctrl+C at the message, before the report was written
  EXPECT_EQ(ReadFileText(dir_ / "problem.prn"), "last week's report\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left behind";
}

TEST_F(FilesTest, ALinkInTheReportsPlaceIsReplacedNeverWrittenThrough) {
  WriteFile(dir_ / "elsewhere", "someone else's file");
  std::filesystem::create_symlink(dir_ / "elsewhere", dir_ / "problem.prn");
  TextWriter writer(dir_ / "problem.prn");
  writer.WriteLine("report");
  writer.Close();
  EXPECT_EQ(ReadFileText(dir_ / "elsewhere"), "someone else's file");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "problem.prn"));
  EXPECT_EQ(ReadFileText(dir_ / "problem.prn"), "report\r\n");
}

TEST_F(FilesTest, TextWriterReportsFailures) {
  EXPECT_EQ(FailureNumber([&] { TextWriter writer(dir_ / "nowhere/problem.prn"); }), 76);
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_EQ(FailureNumber([&] { TextWriter writer(dir_ / "folder"); }), 75);
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);  // a device: never waited on, never replaced
  EXPECT_EQ(FailureNumber([&] { TextWriter writer(dir_ / "pipe"); }), 68);
  EXPECT_EQ(FailureNumber([] { TextWriter writer("/dev/full"); }), 68);
}

// The disk fills while the report is written: the failure is reported, the old report stays.
TEST_F(FilesTest, AFullDiskLeavesThePreviousReportWhole) {
  WriteFile(dir_ / "problem.prn", "last week's report\r\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit is a full disk this process can have without root or a disk of its own.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int number = FailureNumber([&] {
      TextWriter writer(dir_ / "problem.prn");
      for (int i = 0; i < 1000; ++i) writer.WriteLine("a line of the report");
      writer.Close();
    });
    _exit(number);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 61);
  EXPECT_EQ(ReadFileText(dir_ / "problem.prn"), "last week's report\r\n");
}

TEST_F(FilesTest, TextWriterIsRefusedAWriteProtectedDirectory) {
  OpenToEveryone(dir_.Path());
  std::filesystem::create_directory(dir_ / "locked");
  std::filesystem::permissions(dir_ / "locked", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
  EXPECT_TRUE(AsUnprivilegedUser([&] {
    return FailureNumber([&] { TextWriter writer(dir_ / "locked/problem.prn"); }) == 70 &&
           FailureNumber([&] { TextWriter writer(dir_ / "problem.prn"); }) == 0;
  }));
}

}  // namespace
}  // namespace tabulon
