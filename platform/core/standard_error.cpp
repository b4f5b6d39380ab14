// The terminal-safe filter for standard error: UTF-8 decoded here, by the rules of the standard,
// rather than by the C library's locale, so that what passes does not depend on LC_CTYPE.
#include "platform/core/standard_error.hpp"

#include <cstdio>

#include "platform/core/cp437.hpp"

namespace tabulon {
namespace {

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

// Characters a terminal takes as commands (C0, DEL, C1), or that change how the rest of the line
// reads without being seen: the bidirectional controls, which can make a name read as another,
// and the line and paragraph separators.
bool Unsafe(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;
  if (code == 0x061C || code == 0x200E || code == 0x200F) return true;  // the direction marks
  if (code >= 0x202A && code <= 0x202E) return true;                    // embeddings and overrides
  if (code >= 0x2066 && code <= 0x2069) return true;                    // isolates
  return code == 0x2028 || code == 0x2029;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t code = 0;
    const std::size_t length = Utf8Character(text.substr(at), code);
    // A byte that does not start a valid character is escaped alone, and decoding starts afresh
    // on the next one.
    if (length == 0) {
      AppendEscaped(out, text.substr(at, 1));
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    if (Unsafe(code)) {
      AppendEscaped(out, character);
    } else {
      out += character;
    }
    at += length;
  }
  return out;
}

std::string TerminalSafeLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (;;) {
    const std::size_t end = text.find('\n');
    out += TerminalSafe(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    out += '\n';
    text.remove_prefix(end + 1);
  }
}

void SayOnStandardError(std::string_view line) {
  const std::string safe = TerminalSafe(line) + "\n";
  std::fputs(safe.c_str(), stderr);
}

void SayOn(std::ostream& err, std::string_view line) {
  const std::string safe = TerminalSafe(line) + "\n";
  err.write(safe.data(), static_cast<std::streamsize>(safe.size()));
}

}  // namespace tabulon
