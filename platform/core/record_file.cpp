// Record files: opened without waiting, refused unless regular, records read and written whole.
#include "platform/core/record_file.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/core/errors.hpp"
#include "platform/core/file_calls.hpp"
#include "platform/system/system_calls.hpp"

namespace tabulon {

RecordFile::RecordFile(const std::string& name, std::size_t record_length, Access access)
    : name_(name), length_(record_length) {
  if (record_length == 0) throw TrappedFailure(kIllegalArgument);
  fd_ = UniqueFd(OpenRegularFile(name, access == Access::kReadOnly ? O_RDONLY : O_RDWR));
}

std::size_t RecordFile::Read(int n, std::span<std::uint8_t> record) {
  CheckRecordCall(n, record.size());
  return ReadFrom(n, record);
}

void RecordFile::Write(int n, std::span<const std::uint8_t> record) {
  CheckRecordCall(n, record.size());
  WriteFrom(n, record);
}

std::size_t RecordFile::ReadFrom(int n, std::span<std::uint8_t> bytes) {
  CheckRunCall(n);
  const off_t start = RecordStart(n);
  std::size_t held = 0;
  while (held < bytes.size()) {
    const ssize_t got = RetryInterrupted([&] {
      return sys::Pread(fd_.Get(), bytes.data() + held, bytes.size() - held,
                        start + static_cast<off_t>(held));
    });
    if (got < 0) throw TrappedFailure(ErrorNumberForErrno(errno)).About(name_);
    if (got == 0) break;  // the end of the file
    held += static_cast<std::size_t>(got);
  }
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(held), bytes.end(), std::uint8_t{0});
  return held;
}

void RecordFile::WriteFrom(int n, std::span<const std::uint8_t> bytes) {
  CheckRunCall(n);
  // One write of all of it. A write that takes only part (the disk or the file size limit
  // reached) is a failure, never continued piecewise: the update that wrote it is put back, so
  // no record is ever left half old and half new.
  const off_t start = RecordStart(n);
  const ssize_t put =
      RetryInterrupted([&] { return sys::Pwrite(fd_.Get(), bytes.data(), bytes.size(), start); });
  if (put < 0) throw TrappedFailure(ErrorNumberForErrno(errno)).About(name_);
  if (static_cast<std::size_t>(put) != bytes.size()) {
    throw TrappedFailure(ErrorNumberForErrno(ENOSPC)).About(name_);
  }
}

void RecordFile::Close() {
  if (fd_.Get() < 0) return;
  OnFile(name_, [this] { fd_.Close(); });
}

void RecordFile::CheckRecordCall(int n, std::size_t size) const {
  CheckRunCall(n);
  if (size != length_) throw TrappedFailure(kIllegalArgument);
}

void RecordFile::CheckRunCall(int n) const {
  if (fd_.Get() < 0) throw TrappedFailure(kBadFileNumber);
  if (n < 1) throw TrappedFailure(kBadRecordNumber);
}

off_t RecordFile::RecordStart(int n) const {
  return static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
}

}  // namespace tabulon
