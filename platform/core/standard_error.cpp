// The terminal-safe filter for standard error.
#include "platform/core/standard_error.hpp"

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace tabulon {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < text.size()) {
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    // An invalid or cut-off sequence (or a NUL) is not a character: its first byte is escaped
    // and decoding starts afresh on the next one.
    if (length == 0 || length == static_cast<std::size_t>(-1) ||
        length == static_cast<std::size_t>(-2)) {
      AppendEscaped(out, static_cast<unsigned char>(text[at]));
      state = std::mbstate_t{};
      ++at;
      continue;
    }
    if (std::iswprint(static_cast<wint_t>(wide)) != 0) {
      out.append(text, at, length);
    } else {
      for (std::size_t i = 0; i < length; ++i) {
        AppendEscaped(out, static_cast<unsigned char>(text[at + i]));
      }
    }
    at += length;
  }
  return out;
}

void SayOnStandardError(std::string_view line) {
  const std::string safe = TerminalSafe(line) + "\n";
  std::fputs(safe.c_str(), stderr);
}

}  // namespace tabulon
