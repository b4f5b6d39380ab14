// Tests of starting the companion game: finding its file in the current directory or on the
// PATH, and replacing a (forked) process with it.
#include "platform/core/program_start.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/errors.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::EnvironmentVariable;
using testing::FailureNumber;
using testing::ReadFileText;
using testing::ScratchDir;
using testing::WorkingDirectory;
using testing::WriteFile;

namespace fs = std::filesystem;

void MakeProgram(const std::string& path, const std::string& script, bool runnable = true) {
  WriteFile(path, script);
  fs::permissions(path,
                  runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

class ProgramStartTest : public ::testing::Test {
 protected:
  ProgramStartTest() {
    fs::create_directory(dir_.Path() / "league");
    fs::create_directory(dir_.Path() / "one");
    fs::create_directory(dir_.Path() / "two");
  }
  ScratchDir dir_;
};

TEST_F(ProgramStartTest, FindsTheGameInTheCurrentDirectory) {
  WorkingDirectory here(dir_.Path() / "league");
  EnvironmentVariable path("PATH", dir_ / "one");
  MakeProgram(dir_ / "one/bnb", "#!/bin/sh\n");
  EXPECT_EQ(FailureNumber([] { FindProgram("bnb", false); }), 53);  // PATH is not searched

  MakeProgram("bnb", "#!/bin/sh\n", false);
  EXPECT_EQ(FailureNumber([] { FindProgram("bnb", false); }), 70);
  MakeProgram("bnb", "#!/bin/sh\n");
  EXPECT_EQ(FindProgram("bnb", false), "./bnb");
}

TEST_F(ProgramStartTest, RefusesADirectoryAsTheGame) {
  WorkingDirectory here(dir_.Path() / "league");
  fs::create_directory("bnb");
  EXPECT_EQ(FailureNumber([] { FindProgram("bnb", false); }), 70);
}

TEST_F(ProgramStartTest, SearchesThePathForTheFirstRunnableMatch) {
  WorkingDirectory here(dir_.Path() / "league");
  const std::string one = dir_ / "one";
  const std::string two = dir_ / "two";
  {
    EnvironmentVariable path("PATH", one + ":" + two);
    EXPECT_EQ(FailureNumber([] { FindProgram("bnb", true); }), 53);
    MakeProgram(two + "/bnb", "#!/bin/sh\n");
    EXPECT_EQ(FindProgram("bnb", true), two + "/bnb");
    MakeProgram(one + "/bnb", "#!/bin/sh\n", false);
    EXPECT_EQ(FindProgram("bnb", true), two + "/bnb");  // the one we may not run is passed over
    fs::remove(two + "/bnb");
    EXPECT_EQ(FailureNumber([] { FindProgram("bnb", true); }), 70);
  }
  MakeProgram("bnb", "#!/bin/sh\n");
  const std::string paths[] = {one + "::" + two, ":" + one, one + ":"};
  for (const std::string& value : paths) {
    EnvironmentVariable path("PATH", value);  // an empty entry is the current directory
    EXPECT_EQ(FindProgram("bnb", true), "./bnb") << value;
  }
}

// A game not found is named as the user knows it: ./bnb by its path, bnb on the PATH by its name
// and the directories searched.
TEST_F(ProgramStartTest, AGameNotFoundIsNamedWithWhereItWasLookedFor) {
  WorkingDirectory here(dir_.Path() / "league");
  const std::string one = dir_ / "one";
  EnvironmentVariable path("PATH", one + "::/nowhere");
  const auto failure_of = [](bool search_path) {
    try {
      FindProgram("bnb", search_path);
    } catch (const TrappedFailure& failure) {
      return failure;
    }
    return TrappedFailure(0);
  };
  const TrappedFailure here_failure = failure_of(false);
  EXPECT_EQ(here_failure.Name(), "./bnb");
  EXPECT_EQ(here_failure.File(), "./bnb");
  EXPECT_EQ(here_failure.LookedIn(), "");
  const TrappedFailure path_failure = failure_of(true);
  EXPECT_EQ(path_failure.Name(), "bnb");
  EXPECT_EQ(path_failure.LookedIn(), "the PATH (" + one + ":.:/nowhere)");
}

// Runs `body` in a child process and returns its exit status (or -1 if it did not exit).
template <typename Body>
int StatusOfChild(Body&& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 0;
    try {
      body();
    } catch (const TrappedFailure& failure) {
      status = failure.Number();
    } catch (...) {
      status = 99;
    }
    _exit(status);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(ProgramStartTest, ReplacesTheProcessWithTheGameGivingItNoArguments) {
  WorkingDirectory here(dir_.Path() / "league");
  MakeProgram("bnb", "#!/bin/sh\necho \"$# $0\" > started\nexit 42\n");
  EXPECT_EQ(StatusOfChild([] { ReplaceProcess(FindProgram("bnb", false)); }), 42);
  EXPECT_EQ(ReadFileText("started"), "0 ./bnb\n");
}

TEST_F(ProgramStartTest, ReportsAGameTheSystemRefusesToStart) {
  WorkingDirectory here(dir_.Path() / "league");
  MakeProgram("plain", "not a program", false);
  EXPECT_EQ(StatusOfChild([] { ReplaceProcess("./missing"); }), 53);
  EXPECT_EQ(StatusOfChild([] { ReplaceProcess("./plain"); }), 70);
  EXPECT_EQ(StatusOfChild([] { ReplaceProcess("."); }), 70);
}

}  // namespace
}  // namespace tabulon
