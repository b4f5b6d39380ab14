// The terminal-safe filter for standard error: UTF-8 decoded here, by the rules of the standard,
// rather than by the C library's locale, so that what passes does not depend on LC_CTYPE.
#include "platform/core/standard_error.hpp"

#include <cstdio>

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

// The length of the valid UTF-8 character at the start of `text` (1 to 4), its code point in
// `code`; 0 when the bytes there are not one: a stray continuation byte, a sequence cut off, an
// overlong form, a surrogate, or a code point past U+10FFFF.
std::size_t Utf8Character(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
    code = lead & 0x07;
  } else {
    return 0;  // a continuation byte, or a lead byte no valid character starts with
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < lowest || surrogate || code > 0x10FFFF) return 0;
  return length;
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
