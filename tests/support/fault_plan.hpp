// Fault injection for whole runs: the file layer's system calls (see
// platform/system/system_calls.hpp) replaced by ones that count the calls of each kind made while a
// plan is armed and make the n-th call of one kind fail with a chosen errno, or write only part of
// what it was given.
//
// A test executable gets these in place of the system's own by compiling
// tests/support/faulty_system_calls.cpp itself.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tabulon::testing {

// The kinds of call, each counted on its own. A folder's listing is kList; fstat and fstatat
// are kStat; unlink and rmdir are kUnlink.
enum class FileCall {
  kOpen,
  kRead,
  kWrite,
  kFsync,
  kRename,
  kClose,
  kMkdir,
  kUnlink,
  kTruncate,
  kStat,
  kLock,
  kList,
};
inline constexpr std::size_t kFileCallKinds = 12;

std::string NameOf(FileCall call);
// For the names of the tests that take a FileCall.
inline void PrintTo(FileCall call, std::ostream* out) { *out << NameOf(call); }

struct Fault {
  FileCall call = FileCall::kOpen;
  int nth = 1;               // counted from 1, among the calls of this kind since arming
  int errnum = 0;            // the errno the call fails with
  bool short_write = false;  // for a write: take half of the bytes instead of failing
};

// From now on, counts the calls of each kind and, when `fault` is given, makes it happen once.
// With `only_in`, only the calls about a path that holds it are counted (and may fail): those
// about the league's journal, say.
void ArmFaults(std::optional<Fault> fault, const std::string& only_in = "");
void DisarmFaults();
// Runs `action` just before the n-th call of kind `call` made from now on (counted as the
// faults are), once: a signal that arrives at that very point, say.
void RunBeforeCall(FileCall call, int nth, std::function<void()> action);
// The calls of each kind made since arming, by FileCall.
std::array<int, kFileCallKinds> FileCallCounts();
// Whether the armed fault has happened.
bool FaultHappened();

}  // namespace tabulon::testing
