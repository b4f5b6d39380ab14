// The file layer's system calls with faults on demand; see fault_plan.hpp. The plan is this
// test executable's own state: the program's code only ever sees the calls.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_calls.hpp"
#include "tests/support/fault_plan.hpp"

namespace tabulon::testing {
namespace {

struct Plan {
  bool armed = false;
  std::optional<Fault> fault;
  bool happened = false;
  std::array<int, kFileCallKinds> counts{};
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

}  // namespace

std::string NameOf(FileCall call) {
  static const char* const kNames[] = {"open", "read", "write", "fsync", "rename", "close"};
  return kNames[static_cast<std::size_t>(call)];
}

void ArmFaults(std::optional<Fault> fault) { ThePlan() = Plan{true, fault, false, {}}; }
void DisarmFaults() { ThePlan().armed = false; }
std::array<int, kFileCallKinds> FileCallCounts() { return ThePlan().counts; }
bool FaultHappened() { return ThePlan().happened; }

}  // namespace tabulon::testing

namespace tabulon::sys {

using testing::FileCall;
using testing::Strikes;

int Open(const char* path, int flags, mode_t mode) {
  if (Strikes(FileCall::kOpen)) return testing::Fail<int>();
  return ::open(path, flags, mode);
}

int Close(int fd) {
  const int result = ::close(fd);  // the descriptor is gone whatever close says, as on Linux
  if (Strikes(FileCall::kClose)) return testing::Fail<int>();
  return result;
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Strikes(FileCall::kRead)) return testing::Fail<ssize_t>();
  return ::read(fd, buffer, count);
}

ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  if (Strikes(FileCall::kRead)) return testing::Fail<ssize_t>();
  return ::pread(fd, buffer, count, offset);
}

ssize_t Write(int fd, const void* bytes, std::size_t count) {
  if (Strikes(FileCall::kWrite)) {
    if (!testing::ThePlan().fault->short_write) return testing::Fail<ssize_t>();
    return ::write(fd, bytes, count / 2);
  }
  return ::write(fd, bytes, count);
}

ssize_t Pwrite(int fd, const void* bytes, std::size_t count, off_t offset) {
  if (Strikes(FileCall::kWrite)) {
    if (!testing::ThePlan().fault->short_write) return testing::Fail<ssize_t>();
    return ::pwrite(fd, bytes, count / 2, offset);
  }
  return ::pwrite(fd, bytes, count, offset);
}

int Fsync(int fd) {
  if (Strikes(FileCall::kFsync)) return testing::Fail<int>();
  return ::fsync(fd);
}

// Counted with the syncs: its failure must change nothing, since the sync after it decides.
int StartWriteback(int fd) {
  if (Strikes(FileCall::kFsync)) return testing::Fail<int>();
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int Rename(const char* from, const char* to) {
  if (Strikes(FileCall::kRename)) return testing::Fail<int>();
  return ::rename(from, to);
}

}  // namespace tabulon::sys
