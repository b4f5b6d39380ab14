// Starting the companion game in this program's place: finding its file and replacing the
// process with it.
#include "platform/core/program_start.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/core/errors.hpp"

namespace tabulon {
namespace {

enum class Candidate { kMissing, kNotRunnable, kRunnable };

Candidate Examine(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Candidate::kMissing;
  if (!S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) return Candidate::kNotRunnable;
  return Candidate::kRunnable;
}

// The directories of PATH in order; an empty entry is the current directory, as for the shell.
std::vector<std::string> SearchDirectories() {
  std::string path;
  if (const char* value = std::getenv("PATH")) {
    path = value;
  } else {
    const std::size_t size = confstr(_CS_PATH, nullptr, 0);
    path.resize(size);
    if (size > 0) confstr(_CS_PATH, path.data(), size);
    path.resize(path.empty() ? 0 : path.size() - 1);
  }
  std::vector<std::string> directories;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    std::string entry = path.substr(start, colon == std::string::npos ? colon : colon - start);
    directories.push_back(entry.empty() ? "." : entry);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return directories;
}

std::string RunnableOrThrow(const std::string& path) {
  switch (Examine(path)) {
    case Candidate::kMissing: throw TrappedFailure(kFileNotFound).About(path);
    case Candidate::kNotRunnable: throw TrappedFailure(kPermissionDenied).About(path);
    case Candidate::kRunnable: break;
  }
  return path;
}

// The directories searched, as the user would write them in PATH.
std::string Joined(const std::vector<std::string>& directories) {
  std::string joined;
  for (const std::string& directory : directories) {
    if (!joined.empty()) joined += ':';
    joined += directory;
  }
  return joined;
}

}  // namespace

std::string FindProgram(const std::string& name, bool search_path) {
  if (name.empty() || name.find('\0') != std::string::npos) throw TrappedFailure(kBadFileName);
  if (name.find('/') != std::string::npos) return RunnableOrThrow(name);
  if (!search_path) return RunnableOrThrow("./" + name);
  // Like the shell: the first runnable match wins; a match we may not run is reported only
  // when no runnable one follows.
  bool seen = false;
  const std::vector<std::string> directories = SearchDirectories();
  for (std::string path : directories) {
    path.append("/").append(name);
    const Candidate found = Examine(path);
    if (found == Candidate::kRunnable) return path;
    seen = seen || found == Candidate::kNotRunnable;
  }
  throw TrappedFailure(seen ? kPermissionDenied : kFileNotFound)
      .SearchedFor(name, "the PATH (" + Joined(directories) + ")");
}

void ReplaceProcess(const std::string& path) {
  // The game is given no arguments; argv[0] is its own path, as any shell would pass it.
  std::string argument0 = path;
  char* const argv[] = {argument0.data(), nullptr};
  execv(path.c_str(), argv);
  throw TrappedFailure(ErrorNumberForErrno(errno)).About(path);
}

}  // namespace tabulon
