// Files written so that a crash or a power cut at any moment leaves either the old state or the
// new one: copies created and synced before they are relied on, files replaced whole by one
// helper (a temporary name, a sync, a rename, a sync of the folder), league files written back
// in place and synced. Also whole-file reads and digests, the folders of the league journal
// opened without ever following a link out of them, and the exclusive lock that keeps a second
// program off a league.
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

#include "platform/core/file_calls.hpp"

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
FileDigest DigestOf(std::string_view bytes);

// Writes `bytes` over the file at `path` from its start, cuts it to their length and syncs it.
// The file stays the same file (its inode, owner and mode; a link is written through). A file
// that is no longer there is created, and its folder synced.
void OverwriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes);

// Waits until what was written to every file of `paths` is on the disk. Their writes are started
// together and then waited for one by one, so that on a journalling file system the first
// sync's commit carries the others: the batch costs about one sync, not one a file.
void SyncFiles(const std::vector<std::string>& paths);

// The length and SHA-256 of what `fd` holds from where it stands to its end.
FileDigest DigestOfRest(int fd, const std::string& path);

// What stands at a name of a folder, the name itself looked at (a link is not followed).
enum class NameType { kNone, kFile, kFolder, kOther };

class FileLock;

// A folder, open for as long as the object lives. Every name is opened relative to it and never
// through a link: a link, a device or anything but what the call expects is refused (error 75),
// never followed, written, truncated or removed through.
class Folder {
 public:
  // How the last name of a folder's path is taken: the journal's own folders never through a
  // link; a folder the user names (where to write a file) as the system finds it.
  enum class Links { kRefused, kFollowed };
  // Opens the folder at `path`, relative to the working directory. A missing folder is error 76.
  static Folder Open(const std::string& path, Links links = Links::kRefused);
  // The same, or nothing when there is nothing at `path`.
  static std::optional<Folder> OpenIfThere(const std::string& path);

  // The folder `name` in this one; nothing when there is nothing of that name.
  std::optional<Folder> SubfolderIfThere(const std::string& name) const;
  Folder Subfolder(const std::string& name) const;
  // The same folder on a descriptor of its own.
  Folder Again() const;
  // The path the folder was opened by, for messages ("." joined as "dir/name").
  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const;

  // The names in the folder but "." and "..", in byte order. A listing that fails is an error,
  // never fewer names.
  std::vector<std::string> Names() const;
  NameType TypeOf(const std::string& name) const;

  // Makes the folder `name`; false when there is one already.
  bool MakeFolder(const std::string& name) const;
  // The bytes of the regular file `name`: missing is error 53, anything else but a regular file
  // (a link, a folder, a FIFO) error 75.
  std::vector<std::uint8_t> ReadFile(const std::string& name) const;
  // The regular file `name`, open for reading, refused as ReadFile refuses.
  UniqueFd OpenFile(const std::string& name) const;
  // Replaces `name` by a file holding `bytes` (see FileReplacement).
  void ReplaceFile(const std::string& name, std::string_view bytes) const;
  void Rename(const std::string& from, const std::string& to) const;
  // Removes the file `name` (a link itself, never what it leads to); false when none was there.
  bool RemoveFile(const std::string& name) const;
  // Removes the folder `name` and the files in it, without following a link: a link in the
  // folder is removed itself, and a link in the folder's place is left alone (false). Other
  // failures are ignored: what is left is found and removed again on a later run.
  bool RemoveFolderQuietly(const std::string& name) const;
  // Waits until the names made, renamed and removed in the folder are on the disk.
  void Sync() const;

  // Takes the exclusive lock on the file `name` (created when missing, refused when a link) for
  // the life of the FileLock, and writes our process id into it. When another process holds it,
  // returns nothing and sets `holder` to the process id found in the file (0 when none yet).
  std::optional<FileLock> TryLock(const std::string& name, long& holder) const;
  // Whether another process holds the lock on the file `name` now, without making the file or
  // keeping any lock: the process id found in it (0 when none), or nothing when it is free or
  // not there. It is tried with a shared lock let go at once, so a TryLock at that very instant
  // may find it held.
  std::optional<long> LockHolder(const std::string& name) const;

  int Fd() const { return fd_.Get(); }

 private:
  Folder(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  std::string path_;
  UniqueFd fd_;
};

// Files created in a folder, written, and synced together as SyncFiles syncs them. None may be
// there yet, not even as a link.
class NewFiles {
 public:
  explicit NewFiles(const Folder& folder) : folder_(folder) {}
  void Add(const std::string& name, std::span<const std::uint8_t> bytes);
  // A file holding what `source_fd` holds from where it stands to its end, copied a piece at a
  // time; returns its length and digest.
  FileDigest Copy(const std::string& name, int source_fd);
  void SyncAll();

 private:
  UniqueFd Create(const std::string& name) const;
  const Folder& folder_;
  std::vector<std::pair<std::string, UniqueFd>> files_;
};

// A file that takes the place of another whole and durably: its bytes go to a new file under a
// temporary name beside it (never one that exists, nor through a link), which is synced, renamed
// over the file, and the folder synced. A crash or power cut at any moment leaves the old file
// or the new one, never a part. The one way every file of ours is replaced: the journal's
// manifests, problem.prn, the download file tabulon-capture writes.
//
// Only a regular file, or no file, is replaced by the rename; a link at the name is replaced
// itself, never written through, and a folder is refused (error 75). A device or a FIFO, or a
// link to one, is written in place where devices are welcome (`-o /dev/null` and `-o
// /dev/stdout` must never replace the system's files), and refused (error 68) where they are not.
class FileReplacement {
 public:
  enum class Devices { kWrittenInPlace, kRefused };
  // For `path` as the user gave it: its folder is found as the system finds it.
  explicit FileReplacement(const std::string& path, Devices devices = Devices::kWrittenInPlace);
  // For the file `name` of a folder already open.
  FileReplacement(const Folder& folder, const std::string& name);
  // Without Commit (a failure, an interruption) the file is left as it was and the temporary
  // one removed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void Write(std::string_view bytes);
  // Syncs and puts the new file in place; failures (a full disk) are reported here.
  void Commit();

 private:
  void Start(std::string name);
  std::optional<Folder> folder_;
  std::string path_;       // as the user knows it, for messages
  std::string name_;       // in the folder
  std::string temporary_;  // in the folder; empty when writing a device in place
  UniqueFd fd_;
};

// A FileReplacement of `path` holding `bytes`, all in one call.
void ReplaceFileDurably(const std::string& path, std::string_view bytes);

// An exclusive advisory lock (flock) on a file, held for the life of the object; the system
// lets it go however the process ends, so a killed program never leaves a league locked.
class FileLock {
 private:
  friend class Folder;
  explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace tabulon
