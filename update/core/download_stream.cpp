// The shared download stream.
#include "update/core/download_stream.hpp"

namespace tabulon {

std::string DownloadStream::ReadLine() {
  if (put_back_) {
    std::string line = std::move(*put_back_);
    // The reset is needed after the move: a moved-from string still counts as present, so without
    // it the next ReadLine would return it again as an empty line.
    put_back_.reset();
    return line;
  }
  return reader_.ReadLine();
}

void DownloadStream::ReadLine(std::string& line) {
  if (put_back_) {
    line = std::move(*put_back_);
    put_back_.reset();
    return;
  }
  reader_.ReadLine(line);
}

}  // namespace tabulon
