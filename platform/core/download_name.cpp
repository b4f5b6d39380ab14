// The download file's name: home directory and letter case.
#include "platform/core/download_name.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/file_names.hpp"

namespace tabulon {

std::string WithHomeDirectory(std::string_view typed, std::string_view home) {
  // Only a leading "~/" with a known home is expanded; "~" alone, "~user/" and every other name
  // pass through unchanged.
  if (home.empty() || !typed.starts_with("~/")) return std::string(typed);
  while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
  std::string name(home);
  // With trailing slashes stripped, home "/home/a//" and "~/x" give "/home/a/x"; a home of just
  // "/" keeps its one slash and gets no second.
  if (!name.ends_with('/')) name += '/';
  name += typed.substr(2);
  return name;
}

std::string HomeDirectory() {
  // A set, non-empty $HOME wins; otherwise the password entry of the real user id is asked.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no suggestion, so 16384 bytes are used then.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return {};
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

std::string DownloadFileName(std::string_view typed) {
  std::string name = WithHomeDirectory(typed, typed.starts_with("~/") ? HomeDirectory() : "");
  struct stat info {};
  // A name holding NUL could not be opened as typed anyway; nothing is looked for.
  if (name.empty() || name.find('\0') != std::string::npos || lstat(name.c_str(), &info) == 0) {
    return name;
  }
  const std::string_view last = NameOf(name);
  const std::string prefix = name.substr(0, name.size() - last.size());  // its folder and '/'
  if (last.empty()) return name;
  // A bare name has an empty prefix, so the current directory is searched and the match needs no
  // folder put back.
  const std::vector<std::string> variants = CaseVariants(prefix.empty() ? "." : prefix, last);
  return variants.empty() ? name : prefix + variants.front();
}

}  // namespace tabulon
