// The file layer's system calls with faults on demand (fault_plan.hpp), and told to the
// power-cut recorder when one is on (power_cut.hpp). The plan and the recording are this test
// executable's own state: the program's code only ever sees the calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/system/system_calls.hpp"
#include "tests/support/fault_plan.hpp"
#include "tests/support/power_cut.hpp"

namespace tabulon::testing {
namespace {

struct Plan {
  bool armed = false;
  std::optional<Fault> fault;
  std::string only_in;  // counts only the calls about paths that hold this
  bool happened = false;
  std::array<int, kFileCallKinds> counts{};
  // An action before a call, and the call it waits for.
  std::function<void()> action;
  FileCall action_call = FileCall::kOpen;
  int action_nth = 0;
};

Plan& ThePlan() {
  static Plan plan;
  return plan;
}

// The path a descriptor stands for, as the system names it.
std::string PathOfFd(int fd) {
  if (fd == AT_FDCWD) return ".";
  char path[4096];
  const ssize_t length =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// What a call is about, when the plan counts only the calls about some files.
struct About {
  int fd = AT_FDCWD;
  const char* name = nullptr;
};

bool Concerns(const Plan& plan, About about) {
  if (plan.only_in.empty()) return true;
  std::string path = PathOfFd(about.fd);
  if (about.name != nullptr) path += "/" + std::string(about.name);
  return path.find(plan.only_in) != std::string::npos;
}

// Counts a call of this kind; true when it is the one to fail.
bool Strikes(FileCall call, About about = {}) {
  Plan& plan = ThePlan();
  if (!plan.armed || !Concerns(plan, about)) return false;
  const int n = ++plan.counts[static_cast<std::size_t>(call)];
  if (plan.action && plan.action_call == call && plan.action_nth == n) {
    std::exchange(plan.action, nullptr)();
  }
  if (!plan.fault || plan.happened || plan.fault->call != call || plan.fault->nth != n) {
    return false;
  }
  plan.happened = true;
  return true;
}

template <typename Result>
Result Fail() {
  errno = ThePlan().fault->errnum;
  return static_cast<Result>(-1);
}

bool WritesHalf() { return ThePlan().fault->short_write; }

}  // namespace

std::string NameOf(FileCall call) {
  static const char* const kNames[] = {"open",  "read",   "write",    "fsync", "rename", "close",
                                       "mkdir", "unlink", "truncate", "stat",  "lock",   "list"};
  return kNames[static_cast<std::size_t>(call)];
}

void ArmFaults(std::optional<Fault> fault, const std::string& only_in) {
  ThePlan() = Plan{true, fault, only_in, false, {}, {}};
}
void DisarmFaults() { ThePlan().armed = false; }
std::array<int, kFileCallKinds> FileCallCounts() { return ThePlan().counts; }
bool FaultHappened() { return ThePlan().happened; }

void RunBeforeCall(FileCall call, int nth, std::function<void()> action) {
  Plan& plan = ThePlan();
  if (!plan.armed) plan = Plan{true, std::nullopt, {}, false, {}, {}};
  plan.action = std::move(action);
  plan.action_call = call;
  plan.action_nth = plan.counts[static_cast<std::size_t>(call)] + nth;
}

}  // namespace tabulon::testing

namespace tabulon::sys {

using testing::Fail;
using testing::FileCall;
using testing::Strikes;
namespace recorder = testing::recorder;

namespace {

// Whether `name` is there before a call that may create it, for the power-cut recorder.
bool ThereBefore(int dir_fd, const char* name, int flags) {
  struct stat info {};
  return recorder::On() && (flags & O_CREAT) != 0 &&
         ::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  recorder::Call();
  if (Strikes(FileCall::kOpen, {AT_FDCWD, path})) return Fail<int>();
  const bool existed = ThereBefore(AT_FDCWD, path, flags);
  const int fd = ::open(path, flags, mode);
  recorder::Opened(AT_FDCWD, path, flags, existed, fd);
  return fd;
}

int Openat(int dir_fd, const char* name, int flags, mode_t mode) {
  recorder::Call();
  if (Strikes(FileCall::kOpen, {dir_fd, name})) return Fail<int>();
  const bool existed = ThereBefore(dir_fd, name, flags);
  const int fd = ::openat(dir_fd, name, flags, mode);
  recorder::Opened(dir_fd, name, flags, existed, fd);
  return fd;
}

int Close(int fd) {
  recorder::Call();
  const bool strikes = Strikes(FileCall::kClose, {fd});
  const int result = ::close(fd);  // the descriptor is gone whatever close says, as on Linux
  if (strikes) return Fail<int>();
  return result;
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  recorder::Call();
  if (Strikes(FileCall::kRead, {fd})) return Fail<ssize_t>();
  return ::read(fd, buffer, count);
}

ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  recorder::Call();
  if (Strikes(FileCall::kRead, {fd})) return Fail<ssize_t>();
  return ::pread(fd, buffer, count, offset);
}

ssize_t Write(int fd, const void* bytes, std::size_t count) {
  recorder::Call();
  if (Strikes(FileCall::kWrite, {fd})) {
    if (!testing::WritesHalf()) return Fail<ssize_t>();
    count /= 2;
  }
  const off_t at = recorder::On() ? ::lseek(fd, 0, SEEK_CUR) : 0;
  const ssize_t written = ::write(fd, bytes, count);
  recorder::Wrote(fd, at, bytes, written);
  return written;
}

ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  recorder::Call();
  if (Strikes(FileCall::kWrite, {fd})) {
    if (!testing::WritesHalf()) return Fail<ssize_t>();
    count /= 2;
  }
  const ssize_t written = ::pwrite(fd, bytes, count, offset);
  recorder::Wrote(fd, offset, bytes, written);
  return written;
}

int Ftruncate(int fd, off_t length) {
  recorder::Call();
  if (Strikes(FileCall::kTruncate, {fd})) return Fail<int>();
  const int result = ::ftruncate(fd, length);
  if (result == 0) recorder::Truncated(fd, length);
  return result;
}

int Fsync(int fd) {
  recorder::Call();
  if (Strikes(FileCall::kFsync, {fd})) {
    recorder::SyncFailed(fd);
    return Fail<int>();
  }
  const int result = ::fsync(fd);
  if (result == 0) recorder::Synced(fd);
  return result;
}

// Counted with the syncs: its failure must change nothing, since the sync after it decides. A
// hint to the disk, it makes nothing durable.
int StartWriteback(int fd) {
  recorder::Call();
  if (Strikes(FileCall::kFsync, {fd})) return Fail<int>();
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int Rename(const char* from, const char* to) {
  recorder::Call();
  if (Strikes(FileCall::kRename, {AT_FDCWD, to})) return Fail<int>();
  const int result = ::rename(from, to);
  if (result == 0) recorder::Renamed(AT_FDCWD, from, AT_FDCWD, to);
  return result;
}

int Renameat(int from_dir_fd, const char* from, int to_dir_fd, const char* to) {
  recorder::Call();
  if (Strikes(FileCall::kRename, {to_dir_fd, to})) return Fail<int>();
  const int result = ::renameat(from_dir_fd, from, to_dir_fd, to);
  if (result == 0) recorder::Renamed(from_dir_fd, from, to_dir_fd, to);
  return result;
}

int Mkdirat(int dir_fd, const char* name, mode_t mode) {
  recorder::Call();
  if (Strikes(FileCall::kMkdir, {dir_fd, name})) return Fail<int>();
  const int result = ::mkdirat(dir_fd, name, mode);
  if (result == 0) recorder::MadeFolder(dir_fd, name);
  return result;
}

int Unlinkat(int dir_fd, const char* name, int flags) {
  recorder::Call();
  if (Strikes(FileCall::kUnlink, {dir_fd, name})) return Fail<int>();
  const int result = ::unlinkat(dir_fd, name, flags);
  if (result == 0) recorder::Removed(dir_fd, name);
  return result;
}

int Fstat(int fd, struct stat* info) {
  recorder::Call();
  if (Strikes(FileCall::kStat, {fd})) return Fail<int>();
  return ::fstat(fd, info);
}

int Fstatat(int dir_fd, const char* name, struct stat* info, int flags) {
  recorder::Call();
  if (Strikes(FileCall::kStat, {dir_fd, name})) return Fail<int>();
  return ::fstatat(dir_fd, name, info, flags);
}

int Flock(int fd, int operation) {
  recorder::Call();
  if (Strikes(FileCall::kLock, {fd})) return Fail<int>();
  return ::flock(fd, operation);
}

ssize_t ReadDirectory(int fd, void* buffer, std::size_t size) {
  recorder::Call();
  if (Strikes(FileCall::kList, {fd})) return Fail<ssize_t>();
  return ::getdents64(fd, buffer, size);
}

}  // namespace tabulon::sys
