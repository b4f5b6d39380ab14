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

// The file name an address names: the last part of its path when that is a plain file name
// (letters, digits, '.', '_', '-', '+', not starting with '.'), else "statistics.csv". The
// progress bar shows it; earlier versions kept the copy under it alone.
std::string ShownFileName(std::string_view url);

// The name a copy of `url` is kept under: ShownFileName with, before its extension, the first
// 16 hex digits of the SHA-256 of the address's host (and port) and path, in lower case:
// "stats_player_week_2026-0123456789abcdef.csv". Two addresses of the same last part are two
// copies; the address's user info, query and fragment do not change which copy it is.
std::string CacheFileName(std::string_view url);

// The files of one cached copy in the cache directory. The hidden ones can never be the name of
// a copy, which never starts with '.'.
struct CacheEntry {
  std::string file;        // the copy, as the capture reads it
  std::string validators;  // what is remembered of it
  std::string partial;     // the start of the names a transfer in progress writes to
};
CacheEntry CacheEntryFor(const std::string& directory, std::string_view url);
// The files of the copy of `url` as earlier versions named it (ShownFileName alone).
CacheEntry EarlierCacheEntryFor(const std::string& directory, std::string_view url);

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
  std::string url;            // as RedactedUrl shows it: the user info, if any, as "***"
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
// address (its user info aside) and still describe the file that is there, and hold an ETag or
// a date.
std::optional<Validators> ValidatorsOfHeldCopy(const CacheEntry& entry, std::string_view url);

// The address the copy of `entry` was fetched from, as its validators file says (shown as
// RedactedUrl shows it), whether or not they still describe the copy; nothing when they say
// nothing.
std::optional<std::string> AddressOfHeldCopy(const CacheEntry& entry);

// A new file of the cache, readable and writable by the user alone (mode 0600 whatever the umask
// says: a copy may come from an address with a password, or hold what only its user may read),
// written beside the file it is to replace and removed unless it takes that file's place.
// Every failure throws CaptureError naming the file.
class PrivateFile {
 public:
  // A file named `prefix`-PID.N, for the first N free.
  explicit PrivateFile(const std::string& prefix);
  ~PrivateFile();
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  void Write(std::string_view bytes);
  // Makes sure every byte is on the disk, and says which file this is now that it is complete.
  FileIdentity Finish();
  // Puts the finished file in `path`'s place.
  void Replace(const std::string& path);
  const std::string& Path() const { return path_; }

 private:
  [[noreturn]] void Fail(int error) const;

  std::string path_;
  int fd_ = -1;
  bool placed_ = false;
};

// Writes `bytes` as `path` through a PrivateFile.
void WritePrivateFile(const std::string& path, std::string_view bytes);

}  // namespace tabulon::capture
