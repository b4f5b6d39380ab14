// Text routines shared by the screens and the download-file scanner. Texts are code page 437
// byte strings; a blank is character 32 only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// Words 0 to 20 of a line.
using WordList = std::array<std::string, 21>;

// Trims `text` of blanks at both ends, in place, and returns it centred in `width` columns (the
// odd blank on the right); a text as long as `width` or longer comes back unchanged.
std::string CenterText(std::string& text, int width);

// `text` trimmed and centred in `width` columns, as CenterText gives it; for callers that keep
// no trimmed copy.
std::string Centered(std::string text, int width);

// `text` without any character that occurs in `set`.
std::string StripChars(const std::string& text, const std::string& set);

// Takes the first word off `rest` (changed in place) into `word`; delimiters are the characters
// of `delimiters`.
void NextWord(std::string& rest, const std::string& delimiters, std::string& word);

// Splits `line` into `words` 0 to 20; the first empty word marks the end, later words are dropped.
void SplitWords(const std::string& line, const std::string& delimiters, WordList& words);

// A letter a-z in upper case; every other byte as it is (the league's names are code page 437,
// whose letters beyond ASCII keep their case, as on the PC).
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Helpers the screens and the scanner use all over.
std::string UpperCase(std::string_view text);  // only a-z change
std::string TrimRight(std::string_view text);  // trailing blanks removed
std::string TrimLeft(std::string_view text);   // leading blanks removed
std::string Trim(std::string_view text);       // both
// In place, as the download file's lines are compared: trailing, then leading blanks removed, and
// a-z upper-cased. The same as UpperCase(TrimLeft(TrimRight(text))), without the copies.
void TrimAndUpperCase(std::string& text);

// The decimal number a text begins with (optional sign, digits, at most one decimal point), in
// single precision; 0 when it begins with no number. Leading blanks are skipped.
float NumericValue(std::string_view text);
// True when the text begins with a number in the sense of NumericValue: an optional sign, then
// a digit, or a decimal point followed by a digit.
bool BeginsWithNumber(std::string_view text);

// Numbers as the PC's PRINT shows them: a blank before a value of 0 or more, a minus sign before
// a negative one. FormatSingle gives at most 7 significant digits, no trailing zeros, no trailing
// decimal point and no zero before the point (" .5", "-1", " 1.5").
std::string FormatInteger(long value);
std::string FormatSingle(float value);

// A week of play as every screen and line shows it: "5", "5.5".
std::string ShownWeek(float week);

// Weeks as the lines and messages name them: "week 5", "weeks 5 and 6", "weeks 5, 6 and 8".
std::string WeeksText(const std::vector<float>& weeks);
// The weeks from `first` to `last`: "week 5", "weeks 5 and 6", "weeks 5 to 8".
std::string WeekRangeText(float first, float last);

}  // namespace tabulon
