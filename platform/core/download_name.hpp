// The download file's name as a Linux user types it, turned into the file to open: "~/" for the
// home directory, and letter case forgiven the way league files are found.
#pragma once

#include <climits>
#include <string>
#include <string_view>

namespace tabulon {

// The longest download file name that can be typed: the longest path the system opens.
inline constexpr int kLongestDownloadName = PATH_MAX - 1;

// `typed` with a leading "~/" replaced by `home` (its own trailing '/' not doubled); any other
// name, and every name when `home` is empty, is left as it is. "~user/" is not expanded.
std::string WithHomeDirectory(std::string_view typed, std::string_view home);

// The user's home directory: $HOME, else the password database's entry; "" when neither says.
std::string HomeDirectory();

// The file a typed download file name stands for. After the home directory is put in, a name
// that exists as typed is taken as it is; otherwise its directory is searched for an entry whose
// name differs from the last part only in the letter case of A-Z, and of several the first in
// byte order is taken. The directory part itself is taken as typed. Returns the name to open,
// which is the typed name (home put in) when nothing matches.
std::string DownloadFileName(std::string_view typed);

}  // namespace tabulon
