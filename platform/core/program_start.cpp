// Starting the companion game in this program's place: finding its file and replacing the
// process with it.
#include "platform/core/program_start.hpp"

#include <fcntl.h>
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

TrappedFailure Unsafe(const std::string& path, const std::string& why) {
  return TrappedFailure(kPathFileAccessError).About(path).Because(why);
}

// Why a program's file, or the folder it is in, is not safe to run it from, or null: it must be
// ours or root's, and no one else may change it.
const char* WhyNotSafe(const struct stat& info) {
  const bool folder = S_ISDIR(info.st_mode);
  if (!folder && !S_ISREG(info.st_mode)) return "it is not a regular file";
  if (info.st_uid != ::geteuid() && info.st_uid != 0) {
    return folder ? "its folder belongs to another user" : "it belongs to another user";
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return folder ? "others may change its folder" : "others may change it";
  }
  return nullptr;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

ProgramFile OpenProgramToRun(const std::string& path) {
  // Not closed on exec: a program that is a script is read by its interpreter through this very
  // descriptor.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ELOOP) throw Unsafe(path, "it is a link");
    throw TrappedFailure(ErrorNumberForErrno(errno)).About(path);
  }
  struct stat file {};
  if (::fstat(fd.Get(), &file) != 0) throw TrappedFailure(ErrorNumberForErrno(errno)).About(path);
  if (const char* why = WhyNotSafe(file)) throw Unsafe(path, why);
  const UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat holder {};
  if (folder.Get() < 0 || ::fstat(folder.Get(), &holder) != 0) {
    throw TrappedFailure(ErrorNumberForErrno(errno)).About(path);
  }
  if (const char* why = WhyNotSafe(holder)) throw Unsafe(path, why);
  if (::access(path.c_str(), X_OK) != 0) throw TrappedFailure(kPermissionDenied).About(path);
  return ProgramFile{path, std::move(fd)};
}

void ReplaceProcess(const ProgramFile& program) {
  // The game is given no arguments; argv[0] is its own path, as any shell would pass it.
  std::string argument0 = program.path;
  char* const argv[] = {argument0.data(), nullptr};
  fexecve(program.fd.Get(), argv, environ);
  throw TrappedFailure(ErrorNumberForErrno(errno)).About(program.path);
}

}  // namespace tabulon
