// Comparing a screen page with an expected screen written as text.
//
// Expected screens are raw string literals of up to 25 rows; rows may be given shorter than 80
// columns, and the rest of the row is then expected blank. A failure prints both screens with
// row numbers so the wrong cell can be found at a glance.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/text_screen.hpp"

namespace tabulon::testing {

inline std::vector<std::string> SplitRows(std::string_view text) {
  std::vector<std::string> rows;
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);  // R"( starts on a new line
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (start < text.size()) rows.emplace_back(text.substr(start));
      break;
    }
    rows.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// Number of characters (not bytes) of a UTF-8 string.
inline std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // not a continuation byte
  }
  return n;
}

// Pads each expected row with `pad` to 80 characters.
inline std::vector<std::string> Normalise(std::string_view text, char pad) {
  std::vector<std::string> rows = SplitRows(text);
  rows.resize(kScreenRows);
  for (auto& row : rows) {
    const std::size_t length = Utf8Length(row);
    if (length < kScreenColumns) row.append(kScreenColumns - length, pad);
  }
  return rows;
}

inline ::testing::AssertionResult LayerMatches(std::string_view what, std::string_view actual,
                                               std::string_view expected, char pad) {
  const auto want = Normalise(expected, pad);
  const auto got = Normalise(actual, pad);
  if (want == got) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << what << " differs (row: expected | actual)\n";
  for (int row = 0; row < kScreenRows; ++row) {
    out << (want[row] == got[row] ? "   " : "-> ") << (row + 1 < 10 ? " " : "") << row + 1 << " "
        << want[row] << "\n      " << got[row] << "\n";
  }
  return ::testing::AssertionFailure() << out.str();
}

// The characters of a page; rows shorter than 80 are padded with blanks.
inline ::testing::AssertionResult ScreenText(const TextScreen& screen, int page,
                                             std::string_view expected) {
  return LayerMatches("screen text", DumpText(screen, page), expected, ' ');
}

// The foreground colours of a page, a hexadecimal digit a cell; short rows padded with `pad`.
inline ::testing::AssertionResult ScreenForeground(const TextScreen& screen, int page,
                                                   std::string_view expected, char pad = '7') {
  return LayerMatches("foreground colours", DumpForeground(screen, page), expected, pad);
}

// The background colours of a page, a digit a cell; short rows padded with `pad`.
inline ::testing::AssertionResult ScreenBackground(const TextScreen& screen, int page,
                                                   std::string_view expected, char pad = '0') {
  return LayerMatches("background colours", DumpBackground(screen, page), expected, pad);
}

// An expected screen over the shaded backdrop: each row given is continued with the shade
// character to column 80, and rows not given are shade from end to end.
inline std::string OverBackdrop(std::string_view rows) {
  std::vector<std::string> lines = SplitRows(rows);
  lines.resize(kScreenRows);
  std::string screen;
  for (const auto& line : lines) {
    screen += line;
    for (std::size_t n = Utf8Length(line); n < kScreenColumns; ++n) screen += "░";
    screen += '\n';
  }
  return screen;
}

}  // namespace tabulon::testing
