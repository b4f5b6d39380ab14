// The cache directory, the names of a copy's files, and the validators file read and written.
#include "capture/fetching/fetch_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "capture/reading/capture_error.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/sha256.hpp"
#include "platform/net/url.hpp"

namespace tabulon::capture {
namespace {

constexpr char kFallbackName[] = "statistics.csv";
constexpr std::size_t kLongestName = 128;
constexpr int kNameTries = 100;
constexpr mode_t kPrivateMode = 0600;
constexpr std::size_t kKeyDigits = 16;  // 64 bits: no two addresses of one user meet by chance
constexpr std::size_t kLongestValidator = 1024;
// A validators file is a few lines; anything much longer is not one of ours.
constexpr std::size_t kLongestValidatorsFile = 8192;

// Accepts only ASCII letters, digits and '.', '_', '-', '+', at most 128 characters and not
// starting with '.', so a '/' or '..' cannot pass and a copy's name can never collide with the
// hidden validators or partial names.
bool PlainFileName(std::string_view name) {
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '+';
  };
  return !name.empty() && name.size() <= kLongestName && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), plain);
}

// What tells one address's copy from another's: its host (and port), in lower case, and path.
std::string CacheKey(std::string_view url) {
  const UrlParts parts = SplitUrl(url);
  std::string authority(parts.authority);
  for (char& c : authority) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  Sha256 hash;
  hash.Add(authority);
  hash.Add(std::string_view("\n"));
  hash.Add(parts.path);
  return hash.HexDigest().substr(0, kKeyDigits);
}

// For the name "s-0123456789abcdef.csv" this gives that file, ".s-0123456789abcdef.csv.validators"
// and ".s-0123456789abcdef.csv.part", all in `directory`.
CacheEntry EntryNamed(const std::string& directory, const std::string& name) {
  const std::filesystem::path base(directory);
  return {(base / name).string(), (base / ("." + name + ".validators")).string(),
          (base / ("." + name + ".part")).string()};
}

// The number must fill the whole text: empty text, a leading space, trailing text or an
// out-of-range value all fail.
bool ParseNumber(std::string_view text, auto& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Expects exactly four space-separated numbers: device, inode, size and modification time in
// nanoseconds. A fifth field leaves `text` non-empty, and a missing one or a double space leaves
// an empty part; both are refused.
std::optional<FileIdentity> ParseIdentity(std::string_view text) {
  std::array<std::string_view, 4> parts;
  for (std::string_view& part : parts) {
    const std::size_t space = text.find(' ');
    part = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  FileIdentity identity;
  if (!text.empty() || !ParseNumber(parts[0], identity.device) ||
      !ParseNumber(parts[1], identity.inode) || !ParseNumber(parts[2], identity.size) ||
      !ParseNumber(parts[3], identity.modified_ns)) {
    return std::nullopt;
  }
  return identity;
}

// Takes one "key value" line into `validators`; false for a line that is not one of them.
bool TakeLine(std::string_view key, std::string_view value, Validators& validators,
              bool& has_file) {
  // A repeated key overwrites the earlier value. Every value, the url's included, must also pass
  // StorableValidator.
  if (key == "url") {
    validators.url = value;
  } else if (key == "etag") {
    validators.etag = value;
  } else if (key == "last-modified") {
    validators.last_modified = value;
  } else if (key == "file") {
    const std::optional<FileIdentity> identity = ParseIdentity(value);
    if (!identity) return false;
    validators.file = *identity;
    has_file = true;
  } else {
    return false;
  }
  return StorableValidator(value);
}

// Folds the modification time into one count of nanoseconds: 2 s and 5 ns give 2000000005.
FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// lstat is used, so a symbolic link is refused, as is any file over kLongestValidatorsFile bytes,
// before anything is read.
std::optional<std::string> ReadSmallRegularFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) > kLongestValidatorsFile) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return std::nullopt;
  return text.str();
}

}  // namespace

// A relative XDG_CACHE_HOME is skipped: "/c" gives "/c/tabulon", while "c" with HOME "/h" gives
// "/h/.cache/tabulon". An empty HOME counts as unset.
std::string CacheDirectory(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home != nullptr && xdg_cache_home[0] == '/') {
    return (std::filesystem::path(xdg_cache_home) / "tabulon").string();
  }
  if (home != nullptr && home[0] != '\0') {
    return (std::filesystem::path(home) / ".cache" / "tabulon").string();
  }
  throw CaptureError("no directory to keep fetched files in: set HOME or XDG_CACHE_HOME");
}

// Walks the path one component at a time from its first. Directories that already exist are left
// as they are, whatever their mode; each missing one is made with mode 0700.
void MakeCacheDirectory(const std::string& directory) {
  std::filesystem::path path;
  for (const std::filesystem::path& part : std::filesystem::path(directory)) {
    path /= part;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) continue;
    if (::mkdir(path.c_str(), 0700) != 0) {
      throw CaptureError("cannot make the cache directory " + path.string() + ": " +
                         std::strerror(errno));
    }
  }
}

std::string ShownFileName(std::string_view url) {
  const std::string_view last = NameOf(SplitUrl(url).path);
  return PlainFileName(last) ? std::string(last) : kFallbackName;
}

// The key goes before the last dot: "a.tar.gz" becomes "a.tar-KEY.gz", and a name with no dot
// becomes "name-KEY". The name never starts with '.', so the stem is never empty.
std::string CacheFileName(std::string_view url) {
  const std::string name = ShownFileName(url);
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string::npos ? name.size() : dot;
  return name.substr(0, stem) + "-" + CacheKey(url) + name.substr(stem);
}

CacheEntry CacheEntryFor(const std::string& directory, std::string_view url) {
  return EntryNamed(directory, CacheFileName(url));
}

CacheEntry EarlierCacheEntryFor(const std::string& directory, std::string_view url) {
  return EntryNamed(directory, ShownFileName(url));
}

// lstat means a symbolic link at `path` has no identity, so validators never speak for one.
std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return IdentityOf(info);
}

FileIdentity IdentityOfOpenFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw CaptureError(std::string("fstat: ") + std::strerror(errno));
  return IdentityOf(info);
}

// Only ' ' through '~' pass, so no CR or LF can split a validators line or a request header.
bool StorableValidator(std::string_view value) {
  return value.size() <= kLongestValidator &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// The url and file lines are always written; an empty etag or date is left out, and
// ParseValidators reads that back as empty.
std::string FormatValidators(const Validators& validators) {
  std::ostringstream text;
  text << "url " << validators.url << "\n";
  if (!validators.etag.empty()) text << "etag " << validators.etag << "\n";
  if (!validators.last_modified.empty()) {
    text << "last-modified " << validators.last_modified << "\n";
  }
  const FileIdentity& file = validators.file;
  text << "file " << file.device << " " << file.inode << " " << file.size << " " << file.modified_ns
       << "\n";
  return text.str();
}

// Every line must end in '\n' and carry a key from TakeLine; a file lacking a url or file line is
// refused.
std::optional<Validators> ParseValidators(std::string_view text) {
  Validators validators;
  bool has_file = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    if (!TakeLine(line.substr(0, space), line.substr(space + 1), validators, has_file)) {
      return std::nullopt;
    }
  }
  if (validators.url.empty() || !has_file) return std::nullopt;
  return validators;
}

// All four checks must pass: a readable, well-formed file; the same address once redacted; at
// least one validator to send; and a copy whose identity still matches. A missing copy yields no
// identity, which never equals the stored one.
std::optional<Validators> ValidatorsOfHeldCopy(const CacheEntry& entry, std::string_view url) {
  const std::optional<std::string> text = ReadSmallRegularFile(entry.validators);
  if (!text) return std::nullopt;
  std::optional<Validators> validators = ParseValidators(*text);
  // Earlier versions stored the address as given, its user info and all.
  if (!validators || RedactedUrl(validators->url) != RedactedUrl(url) ||
      (validators->etag.empty() && validators->last_modified.empty()) ||
      IdentityOfFile(entry.file) != validators->file) {
    return std::nullopt;
  }
  return validators;
}

// O_EXCL with O_NOFOLLOW never opens an existing file or follows a link. Only EEXIST moves on to
// the next N; any other error throws at once, and after 100 taken names it throws as EEXIST.
PrivateFile::PrivateFile(const std::string& prefix) {
  const std::string stem = prefix + "-" + std::to_string(::getpid());
  for (int n = 0; n < kNameTries && fd_ < 0; ++n) {
    path_ = stem + "." + std::to_string(n);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    if (fd_ < 0 && errno != EEXIST) Fail(errno);
  }
  if (fd_ < 0) Fail(EEXIST);
  // The umask takes bits away, never adds them; this says the mode outright all the same.
  if (::fchmod(fd_, kPrivateMode) != 0) Fail(errno);
}

// Until Replace succeeds, the partial file is removed, including when a throw cut the writing
// short.
PrivateFile::~PrivateFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!placed_) ::unlink(path_.c_str());
}

// write may take fewer bytes than offered or be interrupted by a signal, so this loops until every
// byte is written.
void PrivateFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) Fail(errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The identity is read after fsync, so it describes the finished file. fd_ becomes -1 before
// close, so the destructor never closes it a second time even if close fails.
FileIdentity PrivateFile::Finish() {
  if (::fsync(fd_) != 0) Fail(errno);
  const FileIdentity identity = IdentityOfOpenFile(fd_);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail(errno);
  return identity;
}

// rename replaces `path` in one step on the same file system, so a reader sees either the old file
// or the new one. placed_ is set only on success, so a failed rename still unlinks the partial
// file.
void PrivateFile::Replace(const std::string& path) {
  if (::rename(path_.c_str(), path.c_str()) != 0) {
    throw CaptureError("cannot keep " + path + ": " + std::strerror(errno));
  }
  placed_ = true;
}

void PrivateFile::Fail(int error) const {
  throw CaptureError("cannot write " + path_ + ": " + std::strerror(error));
}

// Using `path` as the prefix puts the temporary file in the same directory, so the final rename
// stays within one file system.
void WritePrivateFile(const std::string& path, std::string_view bytes) {
  PrivateFile file(path);
  file.Write(bytes);
  file.Finish();
  file.Replace(path);
}

// Unlike ValidatorsOfHeldCopy, this skips the identity and validator checks, and redacts the
// stored address again before returning it.
std::optional<std::string> AddressOfHeldCopy(const CacheEntry& entry) {
  const std::optional<std::string> text = ReadSmallRegularFile(entry.validators);
  if (!text) return std::nullopt;
  const std::optional<Validators> validators = ParseValidators(*text);
  if (!validators) return std::nullopt;
  return RedactedUrl(validators->url);
}

}  // namespace tabulon::capture
