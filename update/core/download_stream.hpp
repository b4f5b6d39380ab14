// The download file as the scan loop and the section readers share it: one line at a time, with
// room to hand one line back so a section can stop in front of a line it must not consume.
#pragma once

#include <optional>
#include <string>

#include "platform/core/file_calls.hpp"
#include "platform/core/text_files.hpp"

namespace tabulon {

class DownloadStream {
 public:
  explicit DownloadStream(const std::string& name) : reader_(name) {}
  // The download file open as `fd` (the journal's copy of it), known to the user as `name`.
  DownloadStream(const std::string& name, UniqueFd fd) : reader_(name, fd.Release()) {}

  bool AtEnd() { return !put_back_ && reader_.AtEnd(); }
  // The next line as read (no line end); a line handed back comes first.
  std::string ReadLine();
  // The same into `line`, whose room is used again.
  void ReadLine(std::string& line);
  // Hands `line` back so the next ReadLine returns it. Holds one line.
  void PutBack(std::string line) { put_back_ = std::move(line); }
  void Close() { reader_.Close(); }
  // The lines too long for any download file that were passed over as empty lines, and the
  // number of the first of them (see TextReader).
  std::size_t LongLinesPassedOver() const { return reader_.LongLinesPassedOver(); }
  std::size_t FirstLongLine() const { return reader_.FirstLongLine(); }
  const std::string& Name() const { return reader_.Name(); }

 private:
  TextReader reader_;
  std::optional<std::string> put_back_;
};

}  // namespace tabulon
