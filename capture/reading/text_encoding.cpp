// Checking UTF-8 and decoding Windows-1252.
#include "capture/reading/text_encoding.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/core/cp437.hpp"

namespace tabulon::capture {
namespace {

// 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  // 88
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,  // 98
};

constexpr std::size_t kRun = 32;  // bytes looked at together for a run of ASCII

bool AllAscii(const char* bytes) {
  std::uint64_t words[kRun / 8];
  std::memcpy(words, bytes, sizeof words);
  return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080) == 0;
}

}  // namespace

void Utf8Check::TakeLead(unsigned char byte) {
  lowest_ = 0x80;
  highest_ = 0xBF;
  if (byte < 0x80) return;
  if (byte >= 0xC2 && byte <= 0xDF) {
    pending_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    pending_ = 2;
    if (byte == 0xE0) lowest_ = 0xA0;   // overlong below U+0800
    if (byte == 0xED) highest_ = 0x9F;  // the surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    pending_ = 3;
    if (byte == 0xF0) lowest_ = 0x90;   // overlong below U+10000
    if (byte == 0xF4) highest_ = 0x8F;  // beyond U+10FFFF
  } else {
    good_ = false;  // a continuation byte without a lead, C0, C1 or F5 and above
  }
}

void Utf8Check::Feed(std::string_view bytes) {
  std::size_t at = 0;
  while (good_ && at < bytes.size()) {
    if (pending_ == 0) {
      // Runs of ASCII, most of any statistics file, 32 bytes at a time.
      while (at + kRun <= bytes.size() && AllAscii(bytes.data() + at)) at += kRun;
      if (at == bytes.size()) return;
    }
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    if (pending_ == 0) {
      TakeLead(byte);
      continue;
    }
    if (byte < lowest_ || byte > highest_) {
      good_ = false;
      return;
    }
    lowest_ = 0x80;
    highest_ = 0xBF;
    --pending_;
  }
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool high_control = byte >= 0x80 && byte < 0xA0;
    AppendUtf8(out, high_control ? kHighControls[byte - 0x80] : char32_t{byte});
  }
  return out;
}

}  // namespace tabulon::capture
