// The line that says which week a download file is for: tabulon-capture writes it before the
// first team's block, and Tabulon reads it to offer that week, to refuse another, and to know a
// correction of an earlier week from the week's own file. Only the exact form below is a stamp:
// the heading lines of other statistics services ("NFL INDIVIDUAL STATISTICS THROUGH WEEK 5")
// are never read as one.
//
//   TABULON-CAPTURE SEASON 2026 WEEK 5 REG
//   TABULON-CAPTURE SEASON 2026 WEEK 3 REG CORRECTION
//   TABULON-CAPTURE SEASON 2026 WEEK 5 REG AFTER 3:1f2e9a0b 4:77c01d3e
//
// SEASON is four digits; WEEK a week of play (1-22); REG the regular season, POST the post-season
// (a file that counts post-season rows). CORRECTION marks a file that corrects a week the league
// has already taken. AFTER names the corrections that must be in the league before this file is
// applied, oldest first, each by its week and the first eight hex digits of its file's SHA-256:
// the figures of this file were made with them in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/durable_files.hpp"

namespace tabulon {

inline constexpr std::string_view kStampWord = "TABULON-CAPTURE";
// How many hex digits of a file's SHA-256 name it in a stamp's AFTER list.
inline constexpr std::size_t kShortDigestLength = 8;

// A correction a file needs in the league before it, by its week and short digest.
struct NeededCorrection {
  int week = 0;
  std::string digest;  // kShortDigestLength lower-case hex digits
  friend bool operator==(const NeededCorrection&, const NeededCorrection&) = default;
};

struct DownloadStamp {
  int season = 0;
  int week = 0;
  bool postseason = false;
  bool correction = false;
  std::vector<NeededCorrection> after;  // oldest first
  friend bool operator==(const DownloadStamp&, const DownloadStamp&) = default;
};

// The stamp's line, without its line end.
std::string StampLine(const DownloadStamp& stamp);

// The stamp a line holds, when it is one in the exact form; nothing otherwise.
std::optional<DownloadStamp> ParseStamp(std::string_view line);

// A file's short digest, as a stamp names it.
std::string ShortDigest(const FileDigest& digest);

// What the lines before a download file's first team's block say of its week.
struct StampFound {
  std::optional<DownloadStamp> stamp;
  // A line that begins as a stamp does but is not one in the exact form, or a second stamp: the
  // file is read as one without a stamp, and the user is told.
  std::optional<std::string> malformed;
};

// Reads the stamp from the lines of `file` before its first team's line (among its first
// kFirstTeamSearchLines lines). A failure to read the file is an error (TrappedFailure).
StampFound ReadStamp(const std::string& file);

}  // namespace tabulon
