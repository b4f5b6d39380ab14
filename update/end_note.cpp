// The plain line left on standard error when the program ends with a message of its own.
#include "update/end_note.hpp"

#include <filesystem>
#include <system_error>

namespace tabulon {
namespace {

std::string Printable(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return text;
}

std::filesystem::path AbsolutePath(const std::string& file) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(file, error);
  if (error) path = file;
  return path.lexically_normal();
}

}  // namespace

std::string LookedForNote(std::string_view what, const std::string& file) {
  const std::filesystem::path path = AbsolutePath(file);
  if (!path.has_filename()) {
    return "tabulon: " + std::string(what) + ": no file name was given (in " +
           Printable(path.string()) + ")";
  }
  return "tabulon: " + std::string(what) + ": looked for " + Printable(path.filename().string()) +
         " in " + Printable(path.parent_path().string());
}

std::string NoFirstTeamNote(const std::string& file, int lines) {
  return "tabulon: can't find Atlanta Falcons in the first " + std::to_string(lines) +
         " lines of " + Printable(AbsolutePath(file).string());
}

}  // namespace tabulon
