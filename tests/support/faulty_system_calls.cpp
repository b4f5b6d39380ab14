// The file layer's system calls with faults on demand; see fault_plan.hpp. The plan is this
// test executable's own state: the program's code only ever sees the calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/system_calls.hpp"
#include "tests/support/fault_plan.hpp"

namespace tabulon::testing {
namespace {

struct Plan {
  bool armed = false;
  std::optional<Fault> fault;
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

// Counts a call of this kind; true when it is the one to fail.
bool Strikes(FileCall call) {
  Plan& plan = ThePlan();
  if (!plan.armed) return false;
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

void ArmFaults(std::optional<Fault> fault) { ThePlan() = Plan{true, fault, false, {}, {}}; }
void DisarmFaults() { ThePlan().armed = false; }
std::array<int, kFileCallKinds> FileCallCounts() { return ThePlan().counts; }
bool FaultHappened() { return ThePlan().happened; }

void RunBeforeCall(FileCall call, int nth, std::function<void()> action) {
  Plan& plan = ThePlan();
  if (!plan.armed) plan = Plan{true, std::nullopt, false, {}, {}};
  plan.action = std::move(action);
  plan.action_call = call;
  plan.action_nth = plan.counts[static_cast<std::size_t>(call)] + nth;
}

}  // namespace tabulon::testing

namespace tabulon::sys {

using testing::Fail;
using testing::FileCall;
using testing::Strikes;

int Open(const char* path, int flags, mode_t mode) {
  if (Strikes(FileCall::kOpen)) return Fail<int>();
  return ::open(path, flags, mode);
}

int Openat(int dir_fd, const char* name, int flags, mode_t mode) {
  if (Strikes(FileCall::kOpen)) return Fail<int>();
  return ::openat(dir_fd, name, flags, mode);
}

int Close(int fd) {
  const int result = ::close(fd);  // the descriptor is gone whatever close says, as on Linux
  if (Strikes(FileCall::kClose)) return Fail<int>();
  return result;
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Strikes(FileCall::kRead)) return Fail<ssize_t>();
  return ::read(fd, buffer, count);
}

ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  if (Strikes(FileCall::kRead)) return Fail<ssize_t>();
  return ::pread(fd, buffer, count, offset);
}

ssize_t Write(int fd, const void* bytes, std::size_t count) {
  if (Strikes(FileCall::kWrite)) {
    if (!testing::WritesHalf()) return Fail<ssize_t>();
    return ::write(fd, bytes, count / 2);
  }
  return ::write(fd, bytes, count);
}

ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  if (Strikes(FileCall::kWrite)) {
    if (!testing::WritesHalf()) return Fail<ssize_t>();
    return ::pwrite(fd, bytes, count / 2, offset);
  }
  return ::pwrite(fd, bytes, count, offset);
}

int Ftruncate(int fd, off_t length) {
  if (Strikes(FileCall::kTruncate)) return Fail<int>();
  return ::ftruncate(fd, length);
}

int Fsync(int fd) {
  if (Strikes(FileCall::kFsync)) return Fail<int>();
  return ::fsync(fd);
}

// Counted with the syncs: its failure must change nothing, since the sync after it decides.
int StartWriteback(int fd) {
  if (Strikes(FileCall::kFsync)) return Fail<int>();
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int Rename(const char* from, const char* to) {
  if (Strikes(FileCall::kRename)) return Fail<int>();
  return ::rename(from, to);
}

int Renameat(int from_dir_fd, const char* from, int to_dir_fd, const char* to) {
  if (Strikes(FileCall::kRename)) return Fail<int>();
  return ::renameat(from_dir_fd, from, to_dir_fd, to);
}

int Mkdirat(int dir_fd, const char* name, mode_t mode) {
  if (Strikes(FileCall::kMkdir)) return Fail<int>();
  return ::mkdirat(dir_fd, name, mode);
}

int Unlinkat(int dir_fd, const char* name, int flags) {
  if (Strikes(FileCall::kUnlink)) return Fail<int>();
  return ::unlinkat(dir_fd, name, flags);
}

int Fstat(int fd, struct stat* info) {
  if (Strikes(FileCall::kStat)) return Fail<int>();
  return ::fstat(fd, info);
}

int Fstatat(int dir_fd, const char* name, struct stat* info, int flags) {
  if (Strikes(FileCall::kStat)) return Fail<int>();
  return ::fstatat(dir_fd, name, info, flags);
}

int Flock(int fd, int operation) {
  if (Strikes(FileCall::kLock)) return Fail<int>();
  return ::flock(fd, operation);
}

ssize_t ReadDirectory(int fd, void* buffer, std::size_t size) {
  if (Strikes(FileCall::kList)) return Fail<ssize_t>();
  return ::getdents64(fd, buffer, size);
}

}  // namespace tabulon::sys
