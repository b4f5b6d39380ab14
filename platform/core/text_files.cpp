// Text files: the line reader with its PC line ends and Ctrl-Z, and the writer that replaces its
// file only once the whole text is on the disk.
#include "platform/core/text_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/core/durable_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_calls.hpp"
#include "platform/system/system_calls.hpp"

namespace tabulon {
namespace {

constexpr char kCtrlZ = 26;

// Where the first CR or LF at or after `from` lies in `text`, or npos. Two searches for one byte
// each, the second only up to where the first ended, rather than a test of every byte against
// both: this runs for every line of a download file.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  const std::size_t lf = text.find('\n', from);
  const std::size_t cr =
      text.substr(0, lf == std::string_view::npos ? text.size() : lf).find('\r', from);
  return cr != std::string_view::npos ? cr : lf;
}

constexpr std::size_t kTextWriteChunk = std::size_t{64} * 1024;

}  // namespace

TextReader::TextReader(const std::string& name) : name_(name) {
  fd_ = UniqueFd(OpenRegularFile(name, O_RDONLY));
}

bool TextReader::Fill() {
  if (eof_) return false;
  if (fd_.Get() < 0) throw TrappedFailure(kBadFileNumber);
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old_size = buffer_.size();
  // A read fills the room the line begun in the buffer leaves in one chunk, so the buffer stays
  // one chunk long; only a line longer than half a chunk makes it grow.
  const std::size_t room =
      old_size <= kTextReadChunk / 2 ? kTextReadChunk - old_size : kTextReadChunk;
  buffer_.resize(old_size + room);
  const ssize_t got =
      RetryInterrupted([&] { return sys::Read(fd_.Get(), &buffer_[old_size], room); });
  if (got < 0) {
    const int errnum = errno;
    buffer_.resize(old_size);
    throw TrappedFailure(ErrorNumberForErrno(errnum)).About(name_);
  }
  buffer_.resize(old_size + static_cast<std::size_t>(got));
  if (got == 0) {
    eof_ = true;
    return false;
  }
  // A Ctrl-Z marks the end of a PC text file; whatever follows it is not part of the text.
  const std::size_t stop = buffer_.find(kCtrlZ, old_size);
  if (stop != std::string::npos) {
    buffer_.resize(stop);
    eof_ = true;
  }
  return buffer_.size() > old_size;
}

bool TextReader::AtEnd() {
  if (pos_ < buffer_.size()) return false;
  Fill();  // one chunk either brings bytes or reaches the end
  return pos_ >= buffer_.size();
}

std::string TextReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void TextReader::ReadLine(std::string& line) {
  if (AtEnd()) throw TrappedFailure(kInputPastEnd);
  ++lines_read_;
  std::size_t scan = pos_;
  for (;;) {
    const std::size_t end = LineEnd(buffer_, scan);
    if (end == std::string::npos) {
      if (buffer_.size() - pos_ > kLongestTextLine) {
        PassOverLongLine(line);
        return;
      }
      // No line end in what is buffered: read on, or the rest of the file is the last line.
      scan = buffer_.size() - pos_;
      if (!Fill()) {
        line.assign(buffer_, pos_);
        pos_ = buffer_.size();
        return;
      }
      scan += pos_;
      continue;
    }
    if (end - pos_ > kLongestTextLine) {
      pos_ = end;
      PassOverLongLine(line);
      return;
    }
    line.assign(buffer_, pos_, end - pos_);
    pos_ = end;
    PassLineEnd();
    return;
  }
}

// From the CR or LF at pos_ to the start of the next line: a CR LF is one line end, even when the
// CR is the last byte read so far.
void TextReader::PassLineEnd() {
  const bool cr = buffer_[pos_] == '\r';
  ++pos_;
  if (!cr) return;
  if (pos_ == buffer_.size()) Fill();
  if (pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
}

// The rest of a line too long to hand over, read a chunk at a time and let go of as it is read,
// up to its line end or the file's; `line` is handed over empty.
void TextReader::PassOverLongLine(std::string& line) {
  line.clear();
  ++long_lines_;
  if (first_long_line_ == 0) first_long_line_ = lines_read_;
  for (;;) {
    const std::size_t end = LineEnd(buffer_, pos_);
    if (end != std::string::npos) {
      pos_ = end;
      PassLineEnd();
      return;
    }
    pos_ = buffer_.size();
    if (!Fill()) return;
  }
}

void TextReader::Close() {
  if (fd_.Get() < 0) return;
  eof_ = true;
  buffer_.clear();
  pos_ = 0;
  OnFile(name_, [this] { fd_.Close(); });
}

TextWriter::TextWriter(const std::string& name)
    : name_(name),
      file_(std::make_unique<FileReplacement>(name, FileReplacement::Devices::kRefused)) {}

// Left without Close (the program is unwinding from a failure or an interruption): the file is
// not replaced, so the previous one stays whole.
TextWriter::~TextWriter() = default;

void TextWriter::WriteLine(std::string_view line) {
  if (!file_) throw TrappedFailure(kBadFileNumber);
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= kTextWriteChunk) file_->Write(std::exchange(pending_, std::string()));
}

void TextWriter::Close() {
  if (!file_) return;
  const std::unique_ptr<FileReplacement> file = std::move(file_);
  file->Write(std::exchange(pending_, std::string()));
  file->Commit();
}

}  // namespace tabulon
