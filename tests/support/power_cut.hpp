// A power cut, for tests: the file layer's system calls of a run are recorded as the disk sees
// them, and the disk's state at any call of the run is rebuilt as a power cut there would leave
// it, for the next start to recover from.
//
// The model, after the crash simulations of the best-tested record stores: every file and
// folder of the run's tree has a durable image and a list of changes not yet durable. A write,
// a truncation, a new name, a rename or a removed name goes on the list of its file or its
// folder; fsync of a file makes its file's changes durable, fsync of a folder its names. At a
// crash point (before call n of the run) a power cut keeps the durable image and any subset of
// the changes still pending, in their order: each write whole, lost, torn at 512-byte sectors,
// or lost with the file's new length kept (zero bytes where it wrote past the end); each change
// of names kept or lost. Several images are made at each point, the first
// with nothing pending kept, the second with all of it, the others at random. A file's sync that
// fails (a fault of fault_plan.hpp) loses its pending changes for good: the file still shows
// them, and a later sync succeeds with nothing to write.
//
// The stand-in system calls (faulty_system_calls.cpp) tell the recorder what each call did.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tabulon::testing {

// A tree of files as a power cut leaves it: each file by its path under the root ("a/b"), each
// folder by its path with a slash at its end ("a/").
using Tree = std::map<std::string, std::vector<std::uint8_t>>;

// Reads the tree under `root` as it stands on the disk.
Tree ReadTree(const std::string& root);
// Writes `tree` into the empty folder `root`.
void WriteTree(const Tree& tree, const std::string& root);

// One change of the disk made by a call.
struct DiskChange {
  enum class Kind {
    kNewFile,
    kNewFolder,
    kWrite,
    kTruncate,
    kSyncFile,
    kSyncFolder,
    kSyncLost,  // a file's sync failed: what it was to make durable is lost for good
    kRename,
    kRemove
  };
  Kind kind = Kind::kWrite;
  int call = 0;     // the call that made it, counted from 0
  int folder = -1;  // the folder whose names change
  int node = -1;    // the file or folder changed, synced or made
  std::string name;
  std::string to;  // a rename's new name
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // a truncation's
  std::vector<std::uint8_t> bytes;
};

// A file or folder of the tree a recording starts from, by its number: node 0 is the root.
struct StartNode {
  bool folder = false;
  std::vector<std::uint8_t> bytes;   // a file's
  std::map<std::string, int> names;  // a folder's
};

// What a run did to the disk: the tree it started from, all durable, and every change it made.
struct Recording {
  std::vector<StartNode> start;
  std::vector<DiskChange> changes;
  int calls = 0;  // crash points are 0 (before the first call) to `calls` (after the last)
};

// Records every call of the file layer about the tree under `root` from now on.
void StartRecording(const std::string& root);
Recording StopRecording();

// The disk at crash point `point`: the tree as the power cut left it. `image` 0 keeps nothing
// that was pending, 1 keeps all of it, and every other image a subset drawn from `seed`.
Tree TreeAfterPowerCut(const Recording& recording, int point, int image, std::uint64_t seed);
// The distinct crash points: those after which the disk differs from the point before.
std::vector<int> PointsThatChangeTheDisk(const Recording& recording);

// What the stand-in calls tell the recorder. Each does nothing unless a recording is on.
namespace recorder {
bool On();
void Call();  // every call, whatever it does
void Opened(int dir_fd, const char* name, int flags, bool existed, int fd);
void Wrote(int fd, off_t offset, const void* bytes, ssize_t count);
void Truncated(int fd, off_t length);
void Synced(int fd);
// A file's sync failed: the kernel drops the pages it could not write, so its pending changes
// never reach the disk, though the file still shows them and a later sync succeeds.
void SyncFailed(int fd);
void Renamed(int from_dir_fd, const char* from, int to_dir_fd, const char* to);
void MadeFolder(int dir_fd, const char* name);
void Removed(int dir_fd, const char* name);
}  // namespace recorder

}  // namespace tabulon::testing
