// The checks of a file named as the download file, before its stamp and week.
#include "update/core/download_checks.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/file_calls.hpp"
#include "platform/core/text.hpp"
#include "platform/core/text_files.hpp"
#include "platform/system/system_calls.hpp"

namespace tabulon {
namespace {

constexpr std::array<std::string_view, 3> kPlayerColumns = {"player_id", "player_name",
                                                            "player_display_name"};

// The header's column names, lower-cased and without blanks or quotes about them.
std::vector<std::string> ColumnNames(const std::string& line) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    std::string name = Trim(line.substr(start, comma - start));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      name = name.substr(1, name.size() - 2);
    }
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    names.push_back(std::move(name));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

// The first line of the file open as `fd`, which the reader takes over.
std::string FirstLine(const std::string& file, UniqueFd fd) {
  TextReader reader(file, fd.Release());
  std::string line = reader.AtEnd() ? std::string() : reader.ReadLine();
  reader.Close();
  // A UTF-8 byte order mark, which spreadsheets put first.
  if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  return line;
}

}  // namespace

bool IsStatisticsHeader(const std::string& line) {
  const std::vector<std::string> names = ColumnNames(line);
  const auto has = [&](std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  return has("season") && has("week") &&
         std::any_of(kPlayerColumns.begin(), kPlayerColumns.end(), has);
}

std::optional<Refusal> RefusalOfFile(const std::string& file) {
  UniqueFd fd(OpenRegularFile(file, O_RDONLY));
  struct stat info {};
  if (sys::Fstat(fd.Get(), &info) != 0)
    throw TrappedFailure(ErrorNumberForErrno(errno)).About(file);
  if (static_cast<std::uint64_t>(info.st_size) > kLargestDownloadFile) {
    return Refusal{.kind = RefusalKind::kFileTooLarge};
  }
  if (IsStatisticsHeader(FirstLine(file, std::move(fd)))) {
    return Refusal{.kind = RefusalKind::kStatisticsFile};
  }
  return std::nullopt;
}

}  // namespace tabulon
