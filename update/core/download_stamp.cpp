// The download file's stamp, written and read back in its one exact form.
#include "update/core/download_stamp.hpp"

#include <algorithm>
#include <charconv>
#include <span>

#include "league/records.hpp"
#include "platform/core/text.hpp"
#include "platform/core/text_files.hpp"
#include "update/core/download_format.hpp"

namespace tabulon {
namespace {

constexpr std::string_view kSeasonWord = "SEASON";
constexpr std::string_view kWeekWord = "WEEK";
constexpr std::string_view kRegularSeason = "REG";
constexpr std::string_view kPostseason = "POST";
constexpr std::string_view kCorrectionWord = "CORRECTION";
constexpr std::string_view kAfterWord = "AFTER";
// A season must be exactly four digits, and Digits refuses a leading zero, so only 1000 to 9999
// pass.
constexpr int kSeasonDigits = 4;

// The line's words, split at single blanks: two blanks in a row, or one at either end, give an
// empty word, which no form allows.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const std::size_t blank = line.find(' ', start);
    // On the last word `blank` is npos, so `blank - start` wraps around and substr takes the rest
    // of the line.
    words.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number written as digits alone, with no sign and no leading zero.
std::optional<int> Digits(std::string_view text) {
  // At most four digits keeps the value at 9999 or below, so from_chars cannot overflow and its
  // result need not be checked. "0" passes, but "05" and "+5" are refused.
  if (!AllDigits(text) || text.size() > 4 || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<int> WeekOf(std::string_view text) {
  const std::optional<int> week = Digits(text);
  // A week outside kFirstWeekOfPlay..kLastWeekOfPlay is refused like a malformed number, so every
  // stamp and AFTER entry names a week of play.
  if (!week || *week < kFirstWeekOfPlay || *week > kLastWeekOfPlay) return std::nullopt;
  return week;
}

bool IsShortDigest(std::string_view text) {
  return text.size() == kShortDigestLength && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// "3:1f2e9a0b"
std::optional<NeededCorrection> NeededOf(std::string_view text) {
  // The week is read before the first colon and the digest after it. A second colon ends up in the
  // digest, which then fails IsShortDigest.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<int> week = WeekOf(text.substr(0, colon));
  const std::string_view digest = text.substr(colon + 1);
  if (!week || !IsShortDigest(digest)) return std::nullopt;
  return NeededCorrection{*week, std::string(digest)};
}

// Reads the words after the season part: CORRECTION, then AFTER and its list, each optional.
bool TakeTail(std::span<const std::string_view> words, DownloadStamp& stamp) {
  // CORRECTION is taken only directly after REG or POST. "AFTER 3:… CORRECTION" fails, because
  // CORRECTION is then read as a malformed AFTER entry.
  if (!words.empty() && words.front() == kCorrectionWord) {
    stamp.correction = true;
    words = words.subspan(1);
  }
  if (words.empty()) return true;
  // AFTER with no entries is refused, as is any other word in its place.
  if (words.front() != kAfterWord || words.size() < 2) return false;
  for (const std::string_view word : words.subspan(1)) {
    const std::optional<NeededCorrection> needed = NeededOf(word);
    // Oldest first, each week once, and each before the week the file is for.
    if (!needed || needed->week >= stamp.week ||
        (!stamp.after.empty() && needed->week <= stamp.after.back().week)) {
      return false;
    }
    stamp.after.push_back(*needed);
  }
  return true;
}

}  // namespace

std::string StampLine(const DownloadStamp& stamp) {
  // The words are joined by single blanks in the order ParseStamp reads them, so the line it
  // writes is one ParseStamp accepts.
  std::string line = std::string(kStampWord) + " " + std::string(kSeasonWord) + " " +
                     std::to_string(stamp.season) + " " + std::string(kWeekWord) + " " +
                     std::to_string(stamp.week) + " " +
                     std::string(stamp.postseason ? kPostseason : kRegularSeason);
  if (stamp.correction) line += " " + std::string(kCorrectionWord);
  if (!stamp.after.empty()) {
    line += " " + std::string(kAfterWord);
    for (const NeededCorrection& needed : stamp.after) {
      line += " " + std::to_string(needed.week) + ":" + needed.digest;
    }
  }
  return line;
}

std::optional<DownloadStamp> ParseStamp(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  // The first six words are fixed: stamp word, SEASON, year, WEEK, week, and REG or POST.
  // Everything after them goes to TakeTail.
  if (words.size() < 6 || words[0] != kStampWord || words[1] != kSeasonWord ||
      words[3] != kWeekWord) {
    return std::nullopt;
  }
  DownloadStamp stamp;
  const std::optional<int> season = Digits(words[2]);
  const std::optional<int> week = WeekOf(words[4]);
  if (!season || words[2].size() != kSeasonDigits || !week) return std::nullopt;
  stamp.season = *season;
  stamp.week = *week;
  if (words[5] != kRegularSeason && words[5] != kPostseason) return std::nullopt;
  stamp.postseason = words[5] == kPostseason;
  if (!TakeTail(std::span(words).subspan(6), stamp)) return std::nullopt;
  return stamp;
}

std::string ShortDigest(const FileDigest& digest) {
  // The first kShortDigestLength characters of the file's sha256 text, as an AFTER entry names it.
  return digest.sha256.substr(0, kShortDigestLength);
}

StampFound ReadStamp(const std::string& file) {
  StampFound found;
  TextReader reader(file);
  std::string line;
  for (int i = 1; i <= kFirstTeamSearchLines && !reader.AtEnd(); ++i) {
    reader.ReadLine(line);
    // The first team's line is checked before the stamp test, so a stamp line at or after it is
    // never read.
    if (UpperCase(line).find(kFirstTeamLine) != std::string::npos) break;
    if (!line.starts_with(kStampWord)) continue;
    const std::optional<DownloadStamp> stamp = ParseStamp(line);
    // After one bad or second stamp, every later stamp-like line also clears the stamp. value_or
    // keeps the first offending line: a valid stamp followed by another leaves malformed holding
    // the second line and no stamp.
    if (!stamp || found.stamp || found.malformed) {
      // A second stamp says the file was put together by hand: neither is trusted.
      found.malformed = found.malformed.value_or(line);
      found.stamp.reset();
      continue;
    }
    found.stamp = stamp;
  }
  reader.Close();
  return found;
}

}  // namespace tabulon
