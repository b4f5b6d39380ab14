// Where fetched statistics files are kept, and what is remembered of each: the address it came
// from and the validators its server gave (ETag, Last-Modified), tied to the very file they
// describe, so that a later fetch asks for it again only when the server has a newer one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon::capture {

// $XDG_CACHE_HOME/tabulon, or $HOME/.cache/tabulon when XDG_CACHE_HOME is unset, empty or not an
// absolute path (which the XDG rules say to ignore). Either argument may be null.
// Throws CaptureError when neither gives a directory.
std::string CacheDirectory(const char* xdg_cache_home, const char* home);

// Makes `directory` and those above it that are missing, each readable only by the user.
// Throws CaptureError when one cannot be made.
void MakeCacheDirectory(const std::string& directory);

// The name a copy of `url` is kept under: the last part of its path when that is a plain file
// name (letters, digits, '.', '_', '-', '+', not starting with '.'), else "statistics.csv". The
// address itself is remembered too, so two addresses of one name never pass for each other.
std::string CacheFileName(std::string_view url);

// The files of one cached copy in the cache directory. The hidden ones can never be the name of
// a copy, which never starts with '.'.
struct CacheEntry {
  std::string file;        // the copy, as the capture reads it
  std::string validators;  // what is remembered of it
  std::string partial;     // the start of the names a transfer in progress writes to
};
CacheEntry CacheEntryFor(const std::string& directory, std::string_view url);

// A file as it lay when its validators were stored. Any change to it (another transfer renamed
// over it, an edit, a copy from elsewhere) changes one of these, and the validators no longer
// speak for it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the regular file at `path`; nothing when there is none (or something else).
std::optional<FileIdentity> IdentityOfFile(const std::string& path);
FileIdentity IdentityOfOpenFile(int fd);

struct Validators {
  std::string url;
  std::string etag;           // empty when the server sent none
  std::string last_modified;  // exactly as the server sent it, or empty
  FileIdentity file;
};

// Whether a header value can be stored and sent back as it is: printable ASCII, not too long.
bool StorableValidator(std::string_view value);

// The validators file: one "key value" line for each, in plain text.
std::string FormatValidators(const Validators& validators);
// Nothing when the text is not a whole validators file.
std::optional<Validators> ParseValidators(std::string_view text);

// The validators to send for `entry`'s copy of `url`: only when they were stored for that very
// address and still describe the file that is there, and hold an ETag or a date.
std::optional<Validators> ValidatorsOfHeldCopy(const CacheEntry& entry, std::string_view url);

}  // namespace tabulon::capture
