// Files written so that a crash or a power cut at any moment leaves either the old state or the
// new one: copies created and synced before they are relied on, small files replaced whole by a
// rename, league files written back in place and synced. Also whole-file reads and digests, the
// directory calls the league journal needs, and the exclusive lock that keeps a second program
// off a league.
//
// Failures throw TrappedFailure with the PC error number, as for every file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_calls.hpp"

namespace tabulon {

// The bytes of a regular file, read whole, or its first `limit` bytes when it is longer. Anything
// but a regular file is refused (error 75) without ever waiting on it.
inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t limit = kWholeFile);

// A file's length and SHA-256 (64 hex digits), read once from start to end.
struct FileDigest {
  std::uint64_t size = 0;
  std::string sha256;
  friend bool operator==(const FileDigest&, const FileDigest&) = default;
};
FileDigest DigestOfFile(const std::string& path);
FileDigest DigestOf(std::span<const std::uint8_t> bytes);

// Creates `path`, which must not exist yet, holding `bytes`, and syncs it to the disk.
void CreateFileSynced(const std::string& path, std::span<const std::uint8_t> bytes);

// A file to create: its path and its bytes.
struct NewFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Creates every file of `files` (none may exist yet) and syncs them to the disk together: all of
// their writes go out at once, and on a journalling file system the first sync's commit carries
// the others, so the batch costs about one sync, not one a file. Each file is still synced by
// its own fsync, which reports its own failure.
void CreateFilesSynced(const std::vector<NewFile>& files);

// Replaces `path` by a file holding `bytes` in one step (written under a temporary name, synced,
// renamed over it, the directory synced): a crash leaves the old file or the new one, whole.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Writes `bytes` over the file at `path` from its start, cuts it to their length and syncs it.
// The file stays the same file (its inode, owner and mode; a link is written through). A file
// that is no longer there is created.
void OverwriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes);

// Waits until what was written to the file or directory at `path` is on the disk.
void SyncFile(const std::string& path);
// The same for every file of `paths`, synced together as CreateFilesSynced syncs them.
void SyncFiles(const std::vector<std::string>& paths);
void SyncDirectory(const std::string& path);

// Creates a directory; false when one of that name is already there.
bool MakeDirectory(const std::string& path);
void RenamePath(const std::string& from, const std::string& to);
// Removes a directory and the files in it. Failures are ignored: it holds only work of ours that
// was never relied on, and what is left is found and removed again on a later run.
void RemoveDirectoryQuietly(const std::string& path);
// The names in a directory but "." and "..", in byte order; none when it is not there.
std::vector<std::string> DirectoryNames(const std::string& path);
bool IsDirectory(const std::string& path);

// An exclusive advisory lock (flock) on a file, held for the life of the object; the system
// lets it go however the process ends, so a killed program never leaves a league locked.
class FileLock {
 public:
  // Takes the lock on `path` (created when missing) without waiting and writes our process id
  // into the file. When another process holds it, returns nothing and sets `holder` to the
  // process id found in the file (0 when there is none yet).
  static std::optional<FileLock> TryTake(const std::string& path, long& holder);

 private:
  explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace tabulon
