// Writing a whole file so that readers see either the old file or the new one, never a part,
// even after a power cut: the bytes go to a new file beside it, which then takes its name. A
// device or a FIFO given as the output (/dev/null, /dev/stdout) is written where it stands.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::capture {

// Writes `bytes` as `path`, replacing a file of that name only once every byte is on disk.
// Throws CaptureError when the file cannot be written; nothing is left behind then.
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace tabulon::capture
