// Tests of text files: PC line ends read, CR LF written, a file replaced only whole.
#include "platform/core/text_files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "tests/support/peak_memory.hpp"
#include "tests/support/sanitizers.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::AsUnprivilegedUser;
using testing::FailureNumber;
using testing::OpenToEveryone;
using testing::ReadFileText;
using testing::ResetPeakMemory;
using testing::ScratchDir;
using testing::StatusKibibytes;
using testing::WorkingDirectory;
using testing::WriteFile;
class TextFilesTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};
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

TEST_F(TextFilesTest, TextReaderEndsLinesAtCrLfLfOrCrAndTheFileAtCtrlZ) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const std::string chunk_less_one(kTextReadChunk - 1, 'a');
  const std::string long_line(kLongestTextLine, 'L');  // the longest handed over
  std::string many_lines;
  Lines every_line;
  for (std::size_t n = 0; many_lines.size() < 4 * kTextReadChunk; ++n) {
    every_line.push_back(std::string(n % 97, static_cast<char>('a' + n % 26)));
    many_lines += every_line.back() + (n % 3 == 0 ? "\n" : "\r\n");
  }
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
      // Lines of every length, so that several reads each end inside one.
      {many_lines, every_line},
      // A line longer than the longest is handed over empty, whatever it holds, and the next
      // line after its end, a CR LF that two reads cut in two included.
      {long_line + "L\r\nnext", {"", "next"}},
      {"ATLANTA FALCONS " + long_line + "\nnext\n", {"", "next"}},
      {long_line + std::string(3 * kTextReadChunk - 1, 'L') + "\r\nnext", {"", "next"}},
      {long_line + std::string(3 * kTextReadChunk - 1, 'L') + "\r\rnext", {"", "", "next"}},
      {"first\r\n" + long_line + "LL", {"first", ""}},
      {long_line + "L\x1Agone\r\nnext", {""}},
  };
  for (const Case& c : cases) {
    WriteFile(dir_ / "text", c.bytes);
    const Lines lines = ReadAllLines(dir_ / "text");
    EXPECT_TRUE(lines == c.lines) << "input of " << c.bytes.size() << " bytes " << Shortly(c.bytes)
                                  << "\n  read " << Describe(lines) << "\n  want "
                                  << Describe(c.lines);
  }
}

// A line of any length is read in memory that stays small: a file whose first line is many
// megabytes (a 500 MB one would be read the same) raises the peak by no more than the reader's
// own buffer, and the reader tells which line it passed over.
TEST_F(TextFilesTest, TextReaderPassesOverALongLineInLittleMemory) {
  const std::size_t megabytes = 32;
  {
    std::ofstream out(dir_ / "long.cap", std::ios::binary);
    out << "TEAM LINE\r\n";
    const std::string piece(std::size_t{1} << 20, 'x');
    out << "ATLANTA FALCONS";  // a team's name, in a line that counts for nothing
    for (std::size_t i = 0; i < megabytes; ++i) out << piece;
    out << "\r\nafter\r\n";
  }
  const bool measured = ResetPeakMemory();
  const long resident_before = StatusKibibytes("VmRSS");
  TextReader reader(dir_ / "long.cap");
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    lines.push_back(line);
  }
  const long peak_growth = StatusKibibytes("VmHWM") - resident_before;
  EXPECT_EQ(lines, (std::vector<std::string>{"TEAM LINE", "", "after"}));
  EXPECT_EQ(reader.LongLinesPassedOver(), 1U);
  EXPECT_EQ(reader.FirstLongLine(), 2U);
  if (measured && resident_before > 0 && !testing::kUnderAddressSanitizer) {
    EXPECT_LT(peak_growth, 4 * 1024) << "peak memory grew by " << peak_growth << " KiB";
  }
}

TEST_F(TextFilesTest, TextReaderFailsPastTheEnd) {
  WriteFile(dir_ / "text", "only\r\n");
  TextReader reader(dir_ / "text");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "only");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(FailureNumber([&] { reader.ReadLine(); }), 62);
}

TEST_F(TextFilesTest, TextReaderOpensOnlyRegularFiles) {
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

TEST_F(TextFilesTest, TextWriterReplacesTheFileAndEndsLinesWithCrLf) {
  WriteFile(dir_ / "problem.prn", "old contents that are longer");
  TextWriter writer(dir_ / "problem.prn");
  writer.WriteLine("first");
  writer.WriteLine("");
  writer.WriteLine(std::string("n\0l", 3));
  writer.Close();
  EXPECT_EQ(ReadFileText(dir_ / "problem.prn"), std::string("first\r\n\r\nn\0l\r\n", 14));
}

TEST_F(TextFilesTest, TextWriterWritesLongTextsWhole) {
  const std::string line(1000, 'x');
  {
    TextWriter writer(dir_ / "big.prn");
    for (int i = 0; i < 200; ++i) writer.WriteLine(line);
    writer.Close();
  }
  EXPECT_EQ(ReadFileText(dir_ / "big.prn").size(), 200u * 1002u);
}

TEST_F(TextFilesTest, AReportCutShortLeavesThePreviousOneWhole) {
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

TEST_F(TextFilesTest, ALinkInTheReportsPlaceIsReplacedNeverWrittenThrough) {
  WriteFile(dir_ / "elsewhere", "someone else's file");
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  for (const char* target : {"elsewhere", "pipe"}) {  // a file, or a device that would wait
    SCOPED_TRACE(target);
    std::filesystem::remove(dir_ / "problem.prn");
    std::filesystem::create_symlink(dir_ / target, dir_ / "problem.prn");
    TextWriter writer(dir_ / "problem.prn");
    writer.WriteLine("report");
    writer.Close();
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "problem.prn"));
    EXPECT_EQ(ReadFileText(dir_ / "problem.prn"), "report\r\n");
  }
  EXPECT_EQ(ReadFileText(dir_ / "elsewhere"), "someone else's file");
}

TEST_F(TextFilesTest, TextWriterReportsFailures) {
  EXPECT_EQ(FailureNumber([&] { TextWriter writer(dir_ / "nowhere/problem.prn"); }), 76);
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_EQ(FailureNumber([&] { TextWriter writer(dir_ / "folder"); }), 75);
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);  // a device: never waited on, never replaced
  EXPECT_EQ(FailureNumber([&] { TextWriter writer(dir_ / "pipe"); }), 68);
  EXPECT_EQ(FailureNumber([] { TextWriter writer("/dev/full"); }), 68);
}

// The disk fills while the report is written: the failure is reported, the old report stays.
TEST_F(TextFilesTest, AFullDiskLeavesThePreviousReportWhole) {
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

TEST_F(TextFilesTest, TextWriterIsRefusedAWriteProtectedDirectory) {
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
