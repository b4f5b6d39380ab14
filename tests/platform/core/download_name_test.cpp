// The download file's name as typed: the home directory for "~/", and letter case forgiven.
#include "platform/core/download_name.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/environment.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::ScratchDir;
using testing::WorkingDirectory;
using testing::WriteFile;

TEST(DownloadName, ATildeAndSlashStandForTheHomeDirectory) {
  const struct {
    const char* typed;
    const char* home;
    const char* expected;
  } cases[] = {
      {"~/captures/week1.cap", "/home/kim", "/home/kim/captures/week1.cap"},
      {"~/week1.cap", "/home/kim/", "/home/kim/week1.cap"},
      {"~/week1.cap", "/", "/week1.cap"},
      {"~/", "/home/kim", "/home/kim/"},
      {"~/week1.cap", "", "~/week1.cap"},                // no home known: as typed
      {"~kim/week1.cap", "/home/me", "~kim/week1.cap"},  // another user's home is not looked up
      {"~week1.cap", "/home/kim", "~week1.cap"},
      {"captures/~/week1.cap", "/home/kim", "captures/~/week1.cap"},
      {"week1.cap", "/home/kim", "week1.cap"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithHomeDirectory(c.typed, c.home), c.expected) << c.typed << " with home " << c.home;
  }
}

class DownloadNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path() / "home" / "captures");
    std::filesystem::create_directories(dir_.Path() / "league");
    WriteFile(dir_ / "home/captures/WEEK1.CAP", "");
    WriteFile(dir_ / "league/WEEK5.CAP", "");
    WriteFile(dir_ / "league/Week6.cap", "");
    WriteFile(dir_ / "league/WEEK6.CAP", "");
    WriteFile(dir_ / "league/week7.cap", "");
    WriteFile(dir_ / "league/WEEK7.CAP", "");
  }

  ScratchDir dir_;
  testing::EnvironmentVariable home_{"HOME", dir_ / "home"};
};

TEST_F(DownloadNameTest, ANameNotFoundAsTypedIsLookedForWhateverItsLetterCase) {
  WorkingDirectory here(dir_.Path() / "league");
  const std::string league = dir_ / "league";
  const std::string home = dir_ / "home";
  const struct {
    std::string typed;
    std::string expected;
  } cases[] = {
      {"week5.cap", "WEEK5.CAP"},
      {"WEEK5.CAP", "WEEK5.CAP"},
      {"week6.cap", "WEEK6.CAP"},  // of two, the first in byte order
      {"week7.cap", "week7.cap"},  // the exact name first
      {"Week7.Cap", "WEEK7.CAP"},
      {league + "/week5.cap", league + "/WEEK5.CAP"},
      {"../league/week5.cap", "../league/WEEK5.CAP"},
      {"~/captures/week1.cap", home + "/captures/WEEK1.CAP"},
      {"~/CAPTURES/week1.cap", home + "/CAPTURES/week1.cap"},  // directories as typed
      {"week8.cap", "week8.cap"},                              // nothing matches: as typed
      {"nowhere/week5.cap", "nowhere/week5.cap"},
      {"week5.ca", "week5.ca"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadFileName(c.typed), c.expected) << c.typed;
}

TEST_F(DownloadNameTest, WithoutHomeTheTildeIsThePasswordDatabasesHome) {
  home_.Set("");
  // The password database's home is used instead; whatever it is, the name starts there.
  const std::string name = DownloadFileName("~/captures/week1.cap");
  EXPECT_FALSE(name.starts_with("~/")) << name;
  EXPECT_TRUE(name.ends_with("/captures/week1.cap")) << name;
}

}  // namespace
}  // namespace tabulon
