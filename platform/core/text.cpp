// Text routines shared by the screens and the download-file scanner: centring, character
// removal, word splitting, trimming, upper-casing, and numbers read and shown the PC's way.
#include "platform/core/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tabulon {
namespace {

constexpr char kBlank = ' ';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index of the first character of `text` that is (or, with want_delimiter false, is not) in
// `delimiters`, searching from `from`; text.size() when there is none.
std::size_t FindFrom(const std::string& text, const std::string& delimiters, std::size_t from,
                     bool want_delimiter) {
  for (std::size_t i = from; i < text.size(); ++i) {
    const bool is_delimiter = delimiters.find(text[i]) != std::string::npos;
    if (is_delimiter == want_delimiter) return i;
  }
  return text.size();
}

// The number part of a text as NumericValue reads it: where it starts (after leading blanks and
// the sign), how long it is, whether it is negative and whether it holds any digit.
struct NumberSpan {
  std::size_t start = 0;
  std::size_t length = 0;
  bool negative = false;
  bool has_digit = false;
};

NumberSpan FindNumber(std::string_view text) {
  NumberSpan span;
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    span.negative = text[i] == '-';
    ++i;
  }
  span.start = i;
  bool seen_point = false;
  while (i < text.size()) {
    if (IsDigit(text[i])) {
      span.has_digit = true;
    } else if (text[i] == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    ++i;
  }
  span.length = i - span.start;
  return span;
}

// True when the digits before the decimal point hold anything but zeros: a number that is out of
// range is then too large rather than too small.
bool HasWholePart(std::string_view digits) {
  for (char c : digits) {
    if (c == '.') return false;
    if (c != '0') return true;
  }
  return false;
}

std::string SignPrefix(bool negative) { return negative ? "-" : " "; }

}  // namespace

std::string CenterText(std::string& text, int width) {
  text = Trim(text);
  const long spare = static_cast<long>(width) - static_cast<long>(text.size());
  if (spare <= 0) return text;
  const long left = spare / 2;
  return std::string(left, kBlank) + text + std::string(spare - left, kBlank);
}

std::string Centered(std::string text, int width) { return CenterText(text, width); }

std::string StripChars(const std::string& text, const std::string& set) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (set.find(c) == std::string::npos) kept += c;
  }
  return kept;
}

void NextWord(std::string& rest, const std::string& delimiters, std::string& word) {
  word.clear();
  if (rest.empty()) return;
  const std::size_t a = FindFrom(rest, delimiters, 0, false);
  const std::size_t b = FindFrom(rest, delimiters, a, true);
  const std::size_t c = FindFrom(rest, delimiters, b, false);
  if (a >= rest.size()) {
    rest.clear();
  } else if (b >= rest.size()) {
    word = rest.substr(a);
    rest.clear();
  } else {
    word = rest.substr(a, b - a);
    rest = c >= rest.size() ? std::string() : rest.substr(c);
  }
}

void SplitWords(const std::string& line, const std::string& delimiters, WordList& words) {
  words.fill(std::string());
  std::string rest = line;
  for (auto& word : words) {
    NextWord(rest, delimiters, word);
    if (word.empty()) break;
  }
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

std::string TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(kBlank);
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string TrimLeft(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlank);
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

void TrimAndUpperCase(std::string& text) {
  const std::size_t end = text.find_last_not_of(kBlank);
  text.resize(end == std::string::npos ? 0 : end + 1);
  text.erase(0, std::min(text.find_first_not_of(kBlank), text.size()));
  for (char& c : text) c = AsciiUpper(c);
}

float NumericValue(std::string_view text) {
  const NumberSpan span = FindNumber(text);
  if (!span.has_digit) return 0.0f;
  const std::string_view digits = text.substr(span.start, span.length);
  // Most statistics are whole numbers or decimals of a few digits. Up to seven digits make a
  // whole number a single holds exactly, and so does every power of ten they can be divided
  // by: one division, rounded once, gives the same value the full conversion gives.
  constexpr std::size_t kExactDigits = 7;  // below 2^24
  constexpr std::array<float, kExactDigits + 1> kPowersOfTen = {1e0f, 1e1f, 1e2f, 1e3f,
                                                                1e4f, 1e5f, 1e6f, 1e7f};
  if (digits.size() <= kExactDigits + 1) {
    long whole = 0;
    std::size_t digit_count = 0;
    std::size_t point = digits.size();  // where the decimal point is, if there is one
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (digits[i] == '.') {
        point = i;
        continue;
      }
      whole = whole * 10 + (digits[i] - '0');
      ++digit_count;
    }
    if (digit_count <= kExactDigits) {
      const std::size_t decimals = point == digits.size() ? 0 : digits.size() - point - 1;
      const float value = static_cast<float>(whole) / kPowersOfTen[decimals];
      return span.negative ? -value : value;
    }
  }
  float value = 0.0f;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    value = HasWholePart(digits) ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  return span.negative ? -value : value;
}

bool BeginsWithNumber(std::string_view text) {
  // "1.5" and ".5" count; a lone "." or sign does not.
  return FindNumber(text).has_digit;
}

std::string FormatInteger(long value) {
  // Negated as unsigned so the most negative value has a magnitude too.
  if (value < 0) return "-" + std::to_string(0UL - static_cast<unsigned long>(value));
  return " " + std::to_string(value);
}

std::string FormatSingle(float value) {
  if (std::isnan(value)) return " nan";
  if (std::isinf(value)) return SignPrefix(value < 0) + "inf";
  if (value == 0.0f) return " 0";

  // Seven significant digits, rounded once from the exact single: d.dddddde±x.
  char scaled[32];
  std::snprintf(scaled, sizeof scaled, "%.6e", std::fabs(static_cast<double>(value)));
  std::string digits{scaled[0]};
  digits.append(scaled + 2, 6);
  const int exponent = std::atoi(scaled + 9);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int count = static_cast<int>(digits.size());

  // Fixed form whenever it needs no more than seven digits, as PRINT does (1E-07 is .0000001,
  // 1E+07 is written scaled); otherwise the scaled form.
  std::string shown;
  if (exponent >= 0 && std::max(exponent + 1, count) <= 7) {
    if (count <= exponent + 1) {
      shown = digits + std::string(exponent + 1 - count, '0');
    } else {
      shown = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else if (exponent < 0 && -exponent - 1 + count <= 7) {
    shown = "." + std::string(-exponent - 1, '0') + digits;
  } else {
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    shown = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + power;
  }
  return SignPrefix(value < 0) + shown;
}

std::string ShownWeek(float week) { return Trim(FormatSingle(week)); }

std::string WeeksText(const std::vector<float>& weeks) {
  if (weeks.empty()) return "";
  std::string text = weeks.size() == 1 ? "week " : "weeks ";
  for (std::size_t i = 0; i < weeks.size(); ++i) {
    if (i > 0) text += i + 1 == weeks.size() ? " and " : ", ";
    text += ShownWeek(weeks[i]);
  }
  return text;
}

std::string WeekRangeText(float first, float last) {
  if (first == last) return "week " + ShownWeek(first);
  return "weeks " + ShownWeek(first) + (last - first == 1.0f ? " and " : " to ") + ShownWeek(last);
}

}  // namespace tabulon
