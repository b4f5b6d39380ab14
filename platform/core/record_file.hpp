// Files of fixed-length records read and written by number, as the league's files are: every
// failure throws TrappedFailure with the error number the user is shown.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/file_calls.hpp"

namespace tabulon {

// A file of fixed-length records, numbered from 1, opened for reading and writing, or for reading
// only where the program never writes it (so a write-protected file can still be read). It is
// never created: opening a missing file fails with error 53.
class RecordFile {
 public:
  enum class Access { kReadWrite, kReadOnly };
  RecordFile(const std::string& name, std::size_t record_length,
             Access access = Access::kReadWrite);

  std::size_t RecordLength() const { return length_; }
  const std::string& Name() const { return name_; }
  // Reads record n into `record` (RecordLength() bytes). Bytes beyond the end of the file read
  // as zero. Returns how many bytes of the record the file actually held.
  std::size_t Read(int n, std::span<std::uint8_t> record);
  // Writes `record` (RecordLength() bytes) as record n, whole or not at all: a write that takes
  // only part of it fails (error 61).
  void Write(int n, std::span<const std::uint8_t> record);
  // As Read and Write, for the bytes from the start of record n on, as many as `bytes` holds: a
  // run of records read or written in one call, the last of them possibly in part.
  std::size_t ReadFrom(int n, std::span<std::uint8_t> bytes);
  void WriteFrom(int n, std::span<const std::uint8_t> bytes);
  void Close();

 private:
  void CheckRecordCall(int n, std::size_t size) const;
  void CheckRunCall(int n) const;
  off_t RecordStart(int n) const;

  std::string name_;
  UniqueFd fd_;
  std::size_t length_ = 0;
};

}  // namespace tabulon
