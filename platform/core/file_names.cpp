// League file names on Linux: the file test, the letter-case lookup, the link test.
#include "platform/core/file_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

#include "platform/system/system_calls.hpp"

namespace tabulon {
namespace {

// A name with a NUL inside would be cut short by c_str(), so the system would act on a shorter
// name than the one given.
bool HoldsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

// Only ASCII letters fold, and the locale plays no part; any other byte, including each byte of a
// UTF-8 letter, must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The lengths are compared first because std::equal reads as many bytes of b as a has. For
  // example, "TEAMS.DAT" matches "teams.dat" but not "teams.dat~".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty() || HoldsNul(name)) return false;
  // Look before opening, so that not even a device or FIFO is opened; then open the file for
  // reading to learn that we may, without ever waiting on it.
  struct stat info {};
  // stat follows links, so a link to a regular file counts; the check on the name keeps a FIFO or
  // device from being opened at all.
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // O_NONBLOCK keeps open from waiting should the name have become a FIFO since the stat.
  const int fd = sys::Open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The opened descriptor is checked again because the name may have been replaced between the
  // stat and the open.
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool closed = sys::Close(fd) == 0;
  return regular && closed;
}

std::vector<std::string> CaseVariants(const std::string& directory, std::string_view name) {
  std::vector<std::string> found;
  // DirCloser closes the stream on every return, even when emplace_back throws.
  const std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return found;
  while (const dirent* entry = readdir(dir.get())) {
    if (SameIgnoringCase(name, entry->d_name)) found.emplace_back(entry->d_name);
  }
  // readdir order is unspecified, so the list is sorted. For example, "Teams.dat" comes before
  // "teams.dat" because 'T' is below 't'.
  std::sort(found.begin(), found.end());
  return found;
}

std::string LeagueFileName(const std::string& name) {
  if (name.empty() || HoldsNul(name) || name.find('/') != std::string::npos) return name;
  struct stat info {};
  // lstat rather than stat, so an exact name that is a dangling link still wins over a case
  // variant.
  if (lstat(name.c_str(), &info) == 0) return name;
  const std::vector<std::string> variants = CaseVariants(".", name);
  return variants.empty() ? name : variants.front();
}

bool StaysInWorkingDirectory(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  char here[PATH_MAX];
  char target[PATH_MAX];
  if (realpath(".", here) == nullptr || realpath(name.c_str(), target) == nullptr) return false;
  // The trailing slash keeps "/league2/x" from counting as inside "/league"; at the root it would
  // give "//", so none is added there.
  const std::string inside = std::string(here) + (std::string_view(here) == "/" ? "" : "/");
  return std::string_view(target).starts_with(inside);
}

bool IsUnsafeFileName(std::string_view name) {
  if (name.empty()) return true;
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 32;
  });
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path comes back. For
// example, "a/b" gives "b" and "a/" gives "".
std::string_view NameOf(std::string_view path) { return path.substr(path.rfind('/') + 1); }

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string AbsoluteName(const std::string& name) {
  std::error_code error;
  // The error_code overload reports instead of throwing, and absolute() does not normalise.
  std::filesystem::path path = std::filesystem::absolute(name, error);
  return error ? name : path.string();
}

}  // namespace tabulon
