// Tests of starting the companion game: finding its file in the current directory or on the
// PATH, and replacing a (forked) process with it.
#include "platform/core/program_start.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/errors.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::EnvironmentVariable;
using testing::FailureNumber;
using testing::ForEachCase;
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
  MakeProgram("bnb", "#!/bin/sh\necho \"$#\" > started\nexit 42\n");
  EXPECT_EQ(StatusOfChild([] { ReplaceProcess(OpenProgramToRun(FindProgram("bnb", false))); }), 42);
  EXPECT_EQ(ReadFileText("started"), "0\n");
}

TEST_F(ProgramStartTest, ReportsAGameTheSystemRefusesToStart) {
  WorkingDirectory here(dir_.Path() / "league");
  MakeProgram("plain", "not a program");
  EXPECT_EQ(FailureNumber([] { OpenProgramToRun("./missing"); }), 53);
  MakeProgram("closed", "#!/bin/sh\n", false);
  EXPECT_EQ(FailureNumber([] { OpenProgramToRun("./closed"); }), 70);
  // Runnable, but no program the system knows how to start.
  EXPECT_EQ(StatusOfChild([] { ReplaceProcess(OpenProgramToRun("./plain")); }), 75);
}

// A league folder received from someone else may hold a program under the game's name: only a
// file of ours (or root's) that no one else may change, in a folder no one else may change, is
// run, and the check is made on the very file that runs.
TEST_F(ProgramStartTest, RunsOnlyAGameNoOneElseCouldHaveChanged) {
  WorkingDirectory here(dir_.Path() / "league");
  fs::permissions(".", fs::perms::owner_all);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string path = "./bnb";
    std::string why{};  // empty: it runs
  };
  const auto program = [] { MakeProgram("bnb", "#!/bin/sh\n"); };
  const Case cases[] = {
      {"ours, kept to ourselves", program, "./bnb", ""},
      {"a link to a program",
       [] {
         MakeProgram("real", "#!/bin/sh\n");
         fs::create_symlink("real", "bnb");
       },
       "./bnb", "it is a link"},
      {"writable by the group",
       [&] {
         program();
         fs::permissions("bnb", fs::perms::group_write, fs::perm_options::add);
       },
       "./bnb", "others may change it"},
      {"writable by anyone",
       [&] {
         program();
         fs::permissions("bnb", fs::perms::others_write, fs::perm_options::add);
       },
       "./bnb", "others may change it"},
      {"in a folder anyone may write",
       [&] {
         program();
         fs::permissions(".", fs::perms::others_write, fs::perm_options::add);
       },
       "./bnb", "others may change its folder"},
      {"a FIFO", [] { ::mkfifo("bnb", 0700); }, "./bnb", "it is not a regular file"},
  };
  ForEachCase(cases, [&](const Case& c) {
    fs::remove("bnb");
    fs::remove("real");
    fs::permissions(".", fs::perms::owner_all);
    c.make();
    if (c.why.empty()) {
      EXPECT_EQ(OpenProgramToRun(c.path).path, c.path);
      return;
    }
    try {
      OpenProgramToRun(c.path);
      ADD_FAILURE() << "opened to run";
    } catch (const TrappedFailure& failure) {
      EXPECT_EQ(failure.Number(), kPathFileAccessError);
      EXPECT_EQ(failure.File(), c.path);
      EXPECT_EQ(failure.Why(), c.why);
    }
  });
  fs::permissions(".", fs::perms::owner_all);
}

// As root, a program of another user's is never run, whoever may write it.
TEST_F(ProgramStartTest, RunsNoProgramOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WorkingDirectory here(dir_.Path() / "league");
  MakeProgram("bnb", "#!/bin/sh\n");
  ASSERT_EQ(::chown("bnb", 65534, 65534), 0);
  try {
    OpenProgramToRun("./bnb");
    ADD_FAILURE() << "opened to run";
  } catch (const TrappedFailure& failure) {
    EXPECT_EQ(failure.Why(), "it belongs to another user");
  }
}

}  // namespace
}  // namespace tabulon
