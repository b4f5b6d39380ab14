// WriteWholeFile: the platform's one way of replacing a file, with tabulon-capture's message.
#include "capture/writing/output_file.hpp"

#include "capture/reading/capture_error.hpp"
#include "platform/core/durable_files.hpp"
#include "platform/core/errors.hpp"

namespace tabulon::capture {

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  try {
    ReplaceFileDurably(path, bytes);
  } catch (const TrappedFailure& failure) {
    throw CaptureError("cannot write " + path + ": " + failure.what());
  }
}

}  // namespace tabulon::capture
