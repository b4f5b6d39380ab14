// Tests of league file names: the file test, names refused, the letter-case lookup.
#include "platform/core/file_names.hpp"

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
class FileNamesTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
};
// FileExists is true only for a regular file it can open: an empty file counts, and so does a link
// to one. A dangling link, a folder, a FIFO, the device files, a missing name or parent, and the
// empty name are all false.
TEST_F(FileNamesTest, FileExistsOnlyForRegularFilesThatOpen) {
  WriteFile(dir_ / "team.dta", "x");
  WriteFile(dir_ / "empty.dta", "");
  // The FIFO has no writer, so if FileExists opened it in a way that waits, this test would hang
  // rather than fail.
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "folder");
  std::filesystem::create_symlink(dir_ / "team.dta", dir_ / "link.dta");
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "dangling");

  struct Case {
    std::string name;
    bool exists;
  };
  // As a C string, the name with the NUL would stop at team.dta, which exists. Expecting false
  // shows the whole name, NUL included, is judged.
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

// The secret file has no permissions, so only a caller who may not read it gets false. The public
// file, with every permission, is the control: it shows the refusal is about reading the file, not
// about reaching the folder.
TEST_F(FileNamesTest, FileExistsIsFalseForAFileWeMayNotRead) {
  OpenToEveryone(dir_.Path());
  WriteFile(dir_ / "secret", "x");
  WriteFile(dir_ / "public", "x");
  std::filesystem::permissions(dir_ / "secret", std::filesystem::perms::none);
  std::filesystem::permissions(dir_ / "public", std::filesystem::perms::all);
  EXPECT_TRUE(AsUnprivilegedUser(
      [&] { return !FileExists(dir_ / "secret") && FileExists(dir_ / "public"); }));
}

// Every byte from 0x80 up, and DEL, is accepted. The names refused are: empty, any slash, a parent
// step, an embedded NUL (kept by the length-8 constructor), and control bytes below 0x20 such as
// tab, \037 and newline.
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

// WorkingDirectory makes dir_ the current folder so the bare names resolve there. The expected
// results show the rules: an exact match wins; otherwise the first case-insensitive match in byte
// order wins ('C' 0x43 sorts before 'c' 0x63, so Config.dta). A name with no match, or one holding
// a slash, comes back unchanged.
TEST_F(FileNamesTest, LeagueFileNameFindsTheNameWhateverItsLetterCase) {
  WorkingDirectory here(dir_.Path());
  WriteFile("OWNERS.DTA", "");
  WriteFile("Config.dta", "");
  WriteFile("config.DTA", "");
  WriteFile("GreenMac.dta", "");
  WriteFile("GREENMAC.DTA", "");
  std::filesystem::create_directory("title.scn");
  // The link points at nothing, yet bears.dta still finds BEARS.DTA, so the lookup matches folder
  // entries without following them.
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

}  // namespace
}  // namespace tabulon
