// Test helpers for tests that touch files: a scratch directory removed afterwards, a change of
// the working directory undone when the test ends (pass or fail), whole-file reads, writes and
// copies, and the error number a call fails with.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.hpp"

namespace tabulon::testing {

// A fresh temporary directory, removed with everything in it at the end.
class ScratchDir {
 public:
  // Made in `base`, or else in $TMPDIR or /tmp.
  explicit ScratchDir(const std::string& base = "") {
    const char* temporary = std::getenv("TMPDIR");
    const std::string parent = !base.empty()                                ? base
                               : temporary != nullptr && *temporary != '\0' ? temporary
                                                                            : "/tmp";
    std::string pattern = parent + "/tabulon-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A base for the scratch directories of tests that make many runs: on a memory file system their
// syncs cost nothing.
inline std::string FastScratchBase() {
  return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
}

// Enters `directory` for the life of the object and goes back to where the test was.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& directory)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

// A scratch directory that is the working directory while the test runs, as a league directory
// is for the program.
class ScratchWorkDir {
 public:
  explicit ScratchWorkDir(const std::string& base = "") : dir_(base) {}
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  ScratchDir dir_;
  WorkingDirectory here_{dir_.Path()};
};

// Copies every file of `from` into `to`, over any of the same name there: a league that ships
// with the program copied for a test to change, or put back as it was.
inline void CopyFiles(const std::filesystem::path& from, const std::filesystem::path& to = ".") {
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
  const std::string text = ReadFileText(path);
  return {text.begin(), text.end()};
}

// The error number a call fails with, or 0 when it does not fail.
template <typename Call>
int FailureNumber(Call&& call) {
  try {
    call();
  } catch (const TrappedFailure& failure) {
    return failure.Number();
  }
  return 0;
}

// Runs `check` as a user without privileges and returns its verdict. Root may read and write
// any file, so a test of a permission failure means nothing when the suite runs as root (as CI
// does): there the check runs in a child process that has given root up for user "nobody".
// Whatever the check needs to reach must be open to other users.
template <typename Check>
bool AsUnprivilegedUser(Check&& check) {
  if (::geteuid() != 0) return check();
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(2);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets other users into a directory, for checks run by AsUnprivilegedUser.
inline void OpenToEveryone(const std::filesystem::path& directory) {
  std::filesystem::permissions(directory, std::filesystem::perms::all);
}

}  // namespace tabulon::testing
