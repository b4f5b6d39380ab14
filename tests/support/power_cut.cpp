// The power-cut model: what the recorder keeps of a run's calls, and the disk rebuilt from it at
// any crash point.
#include "tests/support/power_cut.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>

namespace tabulon::testing {
namespace {

namespace fs = std::filesystem;

// The unit a torn write is split into: each sector-aligned piece of a write reaches the model disk
// whole or not at all.
constexpr std::uint64_t kSector = 512;

// --- the recorder --------------------------------------------------------------------------------

using InodeKey = std::pair<dev_t, ino_t>;

// Every hook checks `on`. `nodes` maps a real (device, inode) pair to its model node number, given
// out in order from next_node. `current_call` is the index every noted change is stamped with.
struct Recorder {
  bool on = false;
  Recording recording;
  std::map<InodeKey, int> nodes;  // what the disk's inodes are in the model
  int next_node = 0;
  int current_call = 0;
};

// A function-local static, so the hooks and the start/stop functions share one recorder;
// StartRecording resets it.
Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// Ends the process at once when the disk does something the model cannot represent, so no run goes
// on with a model that differs from the disk.
[[noreturn]] void Unmodelled(const std::string& what) {
  std::fprintf(stderr, "power-cut model: %s\n", what.c_str());
  std::abort();
}

// Gives -1 for an inode the recorder never numbered, which every hook reads as outside the tree.
int NodeOf(const struct stat& info) {
  const auto found = TheRecorder().nodes.find({info.st_dev, info.st_ino});
  return found == TheRecorder().nodes.end() ? -1 : found->second;
}

int NodeOfFd(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  return NodeOf(info);
}

// The folder `name` is in, relative to `dir_fd`, and its last name.
std::pair<int, std::string> FolderAndName(int dir_fd, const std::string& name) {
  // Splits at the last slash, so "a/b/c" gives folder "a/b" and name "c", and a name without a
  // slash lies in dir_fd itself. The folder is looked up following links; a folder that cannot be
  // looked at gives -1.
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash);
  struct stat info {};
  if (::fstatat(dir_fd, folder.c_str(), &info, 0) != 0) return {-1, ""};
  return {NodeOf(info), slash == std::string::npos ? name : name.substr(slash + 1)};
}

// An inode number the system reuses is simply mapped to the new node.
int NewNode(const struct stat& info) {
  Recorder& recorder = TheRecorder();
  const int node = recorder.next_node++;
  recorder.nodes[{info.st_dev, info.st_ino}] = node;
  return node;
}

// The stamp is what lets ModelAt cut the change list at a crash point.
void Note(DiskChange change) {
  change.call = TheRecorder().current_call;
  TheRecorder().recording.changes.push_back(std::move(change));
}

// The tree under `path` as nodes, numbered as the recorder will know them.
int Snapshot(const fs::path& path) {
  // Nodes are numbered depth first with the parent before its children, so the root given to
  // StartRecording is node 0, where Walk starts. lstat does not follow links, so a link reaches
  // Unmodelled.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) Unmodelled("cannot look at " + path.string());
  const int node = NewNode(info);
  std::vector<StartNode>& start = TheRecorder().recording.start;
  // The vector is indexed anew after each recursive call, because the recursion grows it and may
  // move its elements.
  start.resize(static_cast<std::size_t>(node) + 1);
  if (S_ISDIR(info.st_mode)) {
    start[static_cast<std::size_t>(node)].folder = true;
    for (const auto& entry : fs::directory_iterator(path)) {
      const int child = Snapshot(entry.path());
      start[static_cast<std::size_t>(node)].names[entry.path().filename().string()] = child;
    }
  } else if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    start[static_cast<std::size_t>(node)].bytes.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    Unmodelled("only files and folders are modelled: " + path.string());
  }
  return node;
}

// --- the model -----------------------------------------------------------------------------------

struct ModelNode {
  bool folder = false;
  // What the last sync made certain.
  std::vector<std::uint8_t> bytes;   // durable
  std::map<std::string, int> names;  // durable
  // Changes noted since this node's last sync, in order. They point into the Recording, which must
  // outlive the model.
  std::vector<const DiskChange*> pending;
};

// A truncate sets the exact length, cutting or zero-filling. A write past the end zero-fills the
// gap first: a 10-byte file written 4 bytes at offset 20 becomes 24 bytes, with bytes 10 to 19
// zero.
void Apply(std::vector<std::uint8_t>& bytes, const DiskChange& change) {
  if (change.kind == DiskChange::Kind::kTruncate) {
    bytes.resize(change.length);
    return;
  }
  const std::size_t end = change.offset + change.bytes.size();
  if (bytes.size() < end) bytes.resize(end);
  std::copy(change.bytes.begin(), change.bytes.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(change.offset));
}

// A new file or folder binds its name to its node and replaces any earlier binding, so a rename
// onto an existing name overwrites it. Writes, truncates and syncs leave names alone.
void Apply(std::map<std::string, int>& names, const DiskChange& change) {
  switch (change.kind) {
    case DiskChange::Kind::kNewFile:
    case DiskChange::Kind::kNewFolder: names[change.name] = change.node; break;
    case DiskChange::Kind::kRemove: names.erase(change.name); break;
    case DiskChange::Kind::kRename: {
      const auto from = names.find(change.name);
      if (from == names.end()) break;  // the name it renames never reached the disk
      const int node = from->second;
      names.erase(from);
      names[change.to] = node;
      break;
    }
    default: break;
  }
}

// The model at a crash point: what is durable, and what is pending, file by file.
std::vector<ModelNode> ModelAt(const Recording& recording, int point) {
  // Replay starts from the snapshot taken by StartRecording.
  std::vector<ModelNode> nodes(recording.start.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].folder = recording.start[i].folder;
    nodes[i].bytes = recording.start[i].bytes;
    nodes[i].names = recording.start[i].names;
  }
  // Grows the vector for nodes made during the run, which are numbered after the snapshot's.
  const auto node = [&nodes](int id) -> ModelNode& {
    if (static_cast<std::size_t>(id) >= nodes.size())
      nodes.resize(static_cast<std::size_t>(id) + 1);
    return nodes[static_cast<std::size_t>(id)];
  };
  for (const DiskChange& change : recording.changes) {
    // Changes are in call order, so the first change of call `point` or later ends the replay;
    // point 0 gives the starting tree.
    if (change.call >= point) break;
    switch (change.kind) {
      case DiskChange::Kind::kNewFile:
      case DiskChange::Kind::kNewFolder:
        // A new entry pends on its parent folder, not on itself: the name becomes durable only
        // when that folder is synced, though the new node's kind is known at once.
        node(change.node).folder = change.kind == DiskChange::Kind::kNewFolder;
        node(change.folder).pending.push_back(&change);
        break;
      case DiskChange::Kind::kRename:
      case DiskChange::Kind::kRemove: node(change.folder).pending.push_back(&change); break;
      case DiskChange::Kind::kWrite:
      // Byte changes pend on the file itself and become durable only with a sync of that file.
      case DiskChange::Kind::kTruncate: node(change.node).pending.push_back(&change); break;
      case DiskChange::Kind::kSyncFile:
      case DiskChange::Kind::kSyncFolder: {
        // A sync applies the node's pending changes in the order they were made: name changes for
        // a folder, byte changes for a file.
        ModelNode& synced = node(change.node);
        for (const DiskChange* pending : synced.pending) {
          if (synced.folder) {
            Apply(synced.names, *pending);
          } else {
            Apply(synced.bytes, *pending);
          }
        }
        synced.pending.clear();
        break;
      }
      // After a failed sync the pending changes are dropped and counted as never written; no later
      // sync brings them back.
      case DiskChange::Kind::kSyncLost: node(change.node).pending.clear(); break;
    }
  }
  return nodes;
}

// A write torn at the disk's sectors: each sector it covers written or not.
void ApplyTorn(std::vector<std::uint8_t>& bytes, const DiskChange& change,
               std::mt19937_64& random) {
  // Walks the write in sector-aligned pieces, each kept or dropped on a coin flip. A 1000-byte
  // write at offset 300 splits into 300–511, 512–1023 and 1024–1299.
  const std::uint64_t end = change.offset + change.bytes.size();
  bool any = false;
  for (std::uint64_t at = change.offset; at < end;) {
    // The end of the sector holding `at`, cut to the end of the write.
    const std::uint64_t sector_end = std::min(end, (at / kSector + 1) * kSector);
    if (random() % 2 == 0) {
      any = true;
      if (bytes.size() < sector_end) bytes.resize(sector_end);
      std::copy(change.bytes.begin() + static_cast<std::ptrdiff_t>(at - change.offset),
                change.bytes.begin() + static_cast<std::ptrdiff_t>(sector_end - change.offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    at = sector_end;
  }
  // The file's new length may have reached the disk before all its data did.
  if (any && bytes.size() < end) bytes.resize(end);
}

// A write whose data never reached the disk though the file's new length did, as a file system
// that logs its sizes before its data leaves it: the file grows by zero bytes where it was to be
// written past its end, and what it held before is left as it was.
void ApplyLengthOnly(std::vector<std::uint8_t>& bytes, const DiskChange& change) {
  // Only grows the file to the write's end; bytes already within the old length are not touched.
  const std::uint64_t end = change.offset + change.bytes.size();
  if (bytes.size() < end) bytes.resize(end);
}

// Builds the Tree from the per-image names and bytes, not the durable ones in `nodes`. Folders are
// keyed with a trailing slash and empty bytes, files by their path, and the root gets no entry.
void Walk(const std::vector<ModelNode>& nodes, const std::vector<std::map<std::string, int>>& names,
          const std::vector<std::vector<std::uint8_t>>& bytes, int id, const std::string& path,
          Tree& tree, int depth) {
  // A rename cycle could make a folder its own descendant; the depth limit turns that into an
  // abort instead of endless recursion.
  if (depth > 64) Unmodelled("a folder is in itself");
  const auto at = static_cast<std::size_t>(id);
  if (!nodes[at].folder) {
    tree[path] = bytes[at];
    return;
  }
  if (!path.empty()) tree[path + "/"] = {};
  const std::string folder = path.empty() ? path : path + "/";
  for (const auto& [name, child] : names[at]) {
    Walk(nodes, names, bytes, child, folder + name, tree, depth + 1);
  }
}

}  // namespace

// Uses the same keys as Walk, paths relative to root with folders ending in '/', so a real
// directory compares directly with a modelled one.
Tree ReadTree(const std::string& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree[path + "/"] = {};
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[path].assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

// Map order puts a folder's key, a prefix of its children's keys, before them, so create_directory
// never lacks a parent.
void WriteTree(const Tree& tree, const std::string& root) {
  for (const auto& [path, bytes] : tree) {
    const fs::path at = fs::path(root) / path;
    if (path.ends_with('/')) {
      fs::create_directory(at);
      continue;
    }
    std::ofstream out(at, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + at.string());
  }
}

// The root is snapshotted with recording still off, so its reads are not noted, and it becomes
// node 0.
void StartRecording(const std::string& root) {
  Recorder& recorder = TheRecorder();
  recorder = Recorder{};
  Snapshot(fs::absolute(root));
  recorder.on = true;
}

// `calls` ends as the number of calls counted. exchange leaves the recorder empty for the next
// StartRecording.
Recording StopRecording() {
  Recorder& recorder = TheRecorder();
  recorder.on = false;
  recorder.recording.calls = recorder.current_call;
  return std::exchange(recorder.recording, Recording{});
}

// Image 0 keeps only durable state, and image 1 applies every pending change whole. Other images
// draw 0 to 9 per change from the seed. Folders apply a change on 5–9. Writes tear on 9, land
// length-only on 8, land whole on 5–7 and are dropped on 0–4. Truncates apply on 5–9. The same
// seed always gives the same tree.
Tree TreeAfterPowerCut(const Recording& recording, int point, int image, std::uint64_t seed) {
  const std::vector<ModelNode> nodes = ModelAt(recording, point);
  std::mt19937_64 random(seed);
  std::vector<std::map<std::string, int>> names(nodes.size());
  std::vector<std::vector<std::uint8_t>> bytes(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    names[i] = nodes[i].names;
    bytes[i] = nodes[i].bytes;
    // Each pending change is drawn on its own, so a later write may land while an earlier one is
    // lost.
    for (const DiskChange* change : nodes[i].pending) {
      const std::uint64_t draw = image == 0 ? 0 : image == 1 ? 5 : random() % 10;
      if (nodes[i].folder) {
        if (draw >= 5) Apply(names[i], *change);
      } else if (draw == 9 && change->kind == DiskChange::Kind::kWrite) {
        ApplyTorn(bytes[i], *change, random);
      } else if (draw == 8 && change->kind == DiskChange::Kind::kWrite) {
        ApplyLengthOnly(bytes[i], *change);
      } else if (draw >= 5) {
        Apply(bytes[i], *change);
      }
    }
  }
  Tree tree;
  Walk(nodes, names, bytes, 0, "", tree, 0);
  return tree;
}

// Point p keeps the changes of calls before p. A call that changes nothing gives the same model as
// the point before it, so only the point after each changing call is listed. Changes in calls 2, 2
// and 5 give {0, 3, 6}.
std::vector<int> PointsThatChangeTheDisk(const Recording& recording) {
  std::vector<int> points = {0};
  for (const DiskChange& change : recording.changes) {
    if (points.back() != change.call + 1) points.push_back(change.call + 1);
  }
  return points;
}

// --- what the stand-in calls tell ----------------------------------------------------------------

namespace recorder {

bool On() { return TheRecorder().on; }

// Each hooked call numbers itself with the running count, so every change it notes carries that
// index.
void Call() {
  if (On()) TheRecorder().current_call = TheRecorder().recording.calls++;
}

// Only a successful open of a non-folder is noted. With O_CREAT on a name that did not exist, a
// new node is numbered and the file pends on its parent, unless the parent is outside the tree.
// Otherwise O_TRUNC on a known file notes a truncate.
void Opened(int dir_fd, const char* name, int flags, bool existed, int fd) {
  if (!On() || fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return;
  if ((flags & O_CREAT) != 0 && !existed) {
    const auto [folder, last] = FolderAndName(dir_fd, name);
    if (folder < 0) return;  // outside the tree
    DiskChange change;
    change.kind = DiskChange::Kind::kNewFile;
    change.folder = folder;
    change.node = NewNode(info);
    change.name = last;
    Note(std::move(change));
    return;
  }
  const int node = NodeOf(info);
  if ((flags & O_TRUNC) != 0 && node >= 0) {
    DiskChange change;
    change.kind = DiskChange::Kind::kTruncate;
    change.node = node;
    Note(std::move(change));
  }
}

// The offset is given by the caller, and only the `count` bytes reported written are kept; a
// failed or empty write notes nothing.
void Wrote(int fd, off_t offset, const void* bytes, ssize_t count) {
  if (!On() || count <= 0) return;
  const int node = NodeOfFd(fd);
  if (node < 0) return;
  DiskChange change;
  change.kind = DiskChange::Kind::kWrite;
  change.node = node;
  change.offset = static_cast<std::uint64_t>(offset);
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  change.bytes.assign(first, first + count);
  Note(std::move(change));
}

// Files the recorder never numbered are left out of the model.
void Truncated(int fd, off_t length) {
  if (!On()) return;
  const int node = NodeOfFd(fd);
  if (node < 0) return;
  DiskChange change;
  change.kind = DiskChange::Kind::kTruncate;
  change.node = node;
  change.length = static_cast<std::uint64_t>(length);
  Note(std::move(change));
}

void Synced(int fd) {
  if (!On()) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  const int node = NodeOf(info);
  if (node < 0) return;
  DiskChange change;
  // The change kind comes from the descriptor's own mode, so the same hook serves fsync of a file
  // and of a folder.
  change.kind = S_ISDIR(info.st_mode) ? DiskChange::Kind::kSyncFolder : DiskChange::Kind::kSyncFile;
  change.node = node;
  Note(std::move(change));
}

void SyncFailed(int fd) {
  if (!On()) return;
  struct stat info {};
  // A failed folder sync notes nothing, so the folder's pending names stay and a later sync can
  // still apply them.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return;
  const int node = NodeOf(info);
  if (node < 0) return;
  DiskChange change;
  change.kind = DiskChange::Kind::kSyncLost;
  change.node = node;
  Note(std::move(change));
}

void Renamed(int from_dir_fd, const char* from, int to_dir_fd, const char* to) {
  if (!On()) return;
  const auto [from_folder, from_name] = FolderAndName(from_dir_fd, from);
  const auto [to_folder, to_name] = FolderAndName(to_dir_fd, to);
  // A rename wholly outside the tree is ignored; one that crosses the tree's edge, or moves
  // between folders, aborts.
  if (from_folder < 0 && to_folder < 0) return;
  if (from_folder != to_folder) Unmodelled("a rename from one folder to another");
  DiskChange change;
  change.kind = DiskChange::Kind::kRename;
  change.folder = from_folder;
  change.name = from_name;
  change.to = to_name;
  Note(std::move(change));
}

void MadeFolder(int dir_fd, const char* name) {
  if (!On()) return;
  const auto [folder, last] = FolderAndName(dir_fd, name);
  struct stat info {};
  // The new folder is looked at without following links, and numbered only when its parent is in
  // the tree.
  if (folder < 0 || ::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  DiskChange change;
  change.kind = DiskChange::Kind::kNewFolder;
  change.folder = folder;
  change.node = NewNode(info);
  change.name = last;
  Note(std::move(change));
}

// Only the name is removed, pending on the parent; the node keeps its bytes, but Walk no longer
// reaches it once the removal is applied.
void Removed(int dir_fd, const char* name) {
  if (!On()) return;
  const auto [folder, last] = FolderAndName(dir_fd, name);
  if (folder < 0) return;
  DiskChange change;
  change.kind = DiskChange::Kind::kRemove;
  change.folder = folder;
  change.name = last;
  Note(std::move(change));
}

}  // namespace recorder
}  // namespace tabulon::testing
