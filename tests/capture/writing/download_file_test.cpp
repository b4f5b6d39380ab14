// The download file's layout: the Falcons first, every team of the table once, the five
// sections with their headers, figures in the update's columns and totals lines; and what the
// update's own reader makes of what is written.
#include "capture/writing/download_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/text.hpp"
#include "tests/support/cases.hpp"
#include "tests/support/scratch_dir.hpp"
#include "update/core/download_stream.hpp"
#include "update/core/league_history.hpp"
#include "update/core/starter_index.hpp"

namespace tabulon::capture {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the file does not end with CR LF";
  return lines;
}

DownloadLine Line(const std::string& name, std::initializer_list<std::pair<Stat, double>> figures,
                  std::initializer_list<Section> sections) {
  DownloadLine line;
  line.name = name;
  for (const auto& [stat, value] : figures) line.figures[stat] = value;
  for (const Section section : sections) line.sections[static_cast<std::size_t>(section)] = true;
  return line;
}

TEST(DownloadFile, TheFalconsBlockComesFirstInTheUpdatesColumns) {
  TeamLines teams;
  teams[kAtlantaFalcons] = {
      Line("ASHDOWN,CORWIN",
           {{kPassAtt, 103},
            {kPassComp, 65},
            {kPassYards, 781},
            {kPassTD, 6},
            {kPassInt, 2},
            {kRushAtt, 9},
            {kRushYards, -18},
            {kRushTD, 1}},
           {Section::kPassing, Section::kRushing}),
      Line("THRELKELD,MAXIMILIAN", {{kRec, 13}, {kRecYards, 153}, {kRecTD, 1}},
           {Section::kReceiving}),
      Line("HALE,MARCUS", {{kRec, 20}, {kRecYards, 201}}, {Section::kReceiving}),
      Line("NETTLESHIP,EZRA", {{kSacks, 3.5}}, {Section::kSacks}),
      Line("WRENFIELD,TOBY", {{kDefInt, 3}, {kDefTD, 1}, {kSacks, 0.5}},
           {Section::kInterceptions, Section::kSacks}),
  };
  const std::vector<std::string> lines = Lines(FormatDownload(teams));
  const std::vector<std::string> expected = {
      "ATLANTA FALCONS",
      "",
      "PASSING          ATT  CMP   PCT   YDS   AVG  TD   LG  INT",
      "ASHDOWN,CORWIN   103   65  63.1   781   7.6   6    0    2",
      "TEAM             103   65  63.1   781   7.6   6    0    2",
      "",
      "RECEIVING         NO   YDS   AVG   LG  TD",
      "HALE,MARCUS       20   201  10.1    0   0",
      "THRELKELD,MAXIM   13   153  11.8    0   1",
      "TEAM              33   354  10.7    0   1",
      "",
      "INTERCEPTIONS     NO   YDS   AVG   LG  TD",
      "WRENFIELD,TOBY     3     0   0.0    0   1",
      "TEAM               3     0   0.0    0   1",
      "",
      "SACKS              NO",
      "NETTLESHIP,EZRA   3.5",
      "WRENFIELD,TOBY    0.5",
      "TEAM                4",
      "",
      "RUSHING          ATT   YDS   AVG   LG  TD",
      "ASHDOWN,CORWIN     9   -18  -2.0    0   1",
      "TEAM               9   -18  -2.0    0   1",
      "",
      "BUFFALO BILLS",
      "",
      "PASSING          ATT  CMP   PCT   YDS   AVG  TD   LG  INT",
      "TEAM               0    0   0.0     0   0.0   0    0    0",
  };
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
}

TEST(DownloadFile, EveryTeamOfTheTableHasOneBlockWithFiveSections) {
  const std::vector<std::string> lines = Lines(FormatDownload(TeamLines{}));
  std::vector<std::string> teams;
  int headers = 0;
  for (const std::string& line : lines) {
    for (int team = 1; team <= kTeamCount; ++team) {
      if (line == TeamName(team)) teams.push_back(line);
    }
    for (const char* header :
         {"PASSING  ", "RECEIVING  ", "INTERCEPTIONS  ", "SACKS  ", "RUSHING  "}) {
      if (line.starts_with(header)) ++headers;
    }
  }
  std::vector<std::string> expected = {TeamName(kAtlantaFalcons)};
  for (int team = 1; team <= kTeamCount; ++team) {
    if (team != kAtlantaFalcons) expected.push_back(TeamName(team));
  }
  EXPECT_EQ(teams, expected);
  EXPECT_EQ(headers, 5 * kTeamCount);
}

// --- written, then read back by the update
// --------------------------------------------------------

// An index entry for a player of NFL team `team` under `name` (LAST,FIRST), as the update's index
// holds him.
StarterEntry Indexed(const std::string& name, int team) {
  StarterEntry entry;
  entry.PlayerName = name;
  entry.PlayerName.resize(kPlayerNameWidth, ' ');
  entry.NflTeam = static_cast<std::int16_t>(team);
  return entry;
}

// What the update's own reader of a download file gives the entries of `index` from `text`.
FiguresByEntry ReadBack(const std::string& text, const StarterIndex& index) {
  const tabulon::testing::ScratchWorkDir scratch;
  std::ofstream("week.cap", std::ios::binary) << text;
  DownloadStream download("week.cap");
  FiguresByEntry given = FiguresGiven(download, index);
  download.Close();
  return given;
}

struct RoundTripCase {
  const char* what;
  Figures written;
  Figures read;  // as the update stores them
};

// Every statistic a figure of its own, so that one read from another's column shows.
constexpr Figures kEveryday = {31, 22, 287, 3, 1, 14, -6, 2, 7, 96, 1, 2, 1, 2.5};

// clang-format off
const RoundTripCase kRoundTrips[] = {
    {"figures of a week", kEveryday, kEveryday},
    {"figures wider than their columns",
     {12345, 9999, 123456, 321, 4321, 10000, -12345, 222, 32767, -32768, 555, 1234, 987, 1234.5},
     {12345, 9999, 123456, 321, 4321, 10000, -12345, 222, 32767, -32768, 555, 1234, 987, 1234.5}},
    {"halves, rounded to even as the update rounds them",
     {20.5, 11.5, 0.5, 1.5, 2.5, 3.5, -7.5, 0.4, 6.5, 7.5, 0.6, 1.5, 2.5, 0.5},
     {20,   12,   0,   2,   2,   4,   -8,   0,   6,   8,   1,   2,   2,   0.5}},
    {"nothing at all", {}, {}},
};
// clang-format on

// The writer puts each figure in the column the update takes it from, in every section: what a
// line gives the update, read back through its own reader, is what the line was written from.
TEST(DownloadFile, EachSectionReadsBackTheFiguresItWasWrittenFrom) {
  tabulon::testing::ForEachCase(kRoundTrips, [](const RoundTripCase& c) {
    TeamLines teams;
    DownloadLine line;
    line.name = "ASHDOWN,CORWIN";
    line.figures = c.written;
    line.sections.fill(true);
    teams[kAtlantaFalcons] = {line};
    const StarterIndex index = {Indexed("ASHDOWN,CORWIN", kAtlantaFalcons)};
    const FiguresByEntry given = ReadBack(FormatDownload(teams), index);
    ASSERT_EQ(given.size(), 1u);
    for (const Section section : kSections) {
      SCOPED_TRACE(std::string(FormatOf(section).keyword));
      const std::optional<SectionFigures>& read =
          given[0].sections[static_cast<std::size_t>(section)];
      ASSERT_TRUE(read.has_value());
      const std::span<const Stat> stats = SectionStats(section);
      for (std::size_t column = 0; column < kMostSectionColumns; ++column) {
        const float expected =
            column < stats.size() ? static_cast<float>(c.read[stats[column]]) : 0;
        EXPECT_EQ((*read)[column], expected) << "column " << column + 1;
      }
    }
  });
}

// A section too long for one header is written as several, and the update reads every player of
// them all: the writer's sections are no longer than the update reads after a header.
TEST(DownloadFile, EveryPlayerOfASplitSectionIsReadBack) {
  TeamLines teams;
  StarterIndex index;
  for (int i = 0; i < 120; ++i) {
    const std::string name = "PLAYER," + std::to_string(100 + i);
    teams[kAtlantaFalcons].push_back(Line(name, {{kRec, 1.0 + i}}, {Section::kReceiving}));
    index.push_back(Indexed(name, kAtlantaFalcons));
  }
  const FiguresByEntry given = ReadBack(FormatDownload(teams), index);
  ASSERT_EQ(given.size(), index.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::optional<SectionFigures>& read =
        given[i].sections[static_cast<std::size_t>(Section::kReceiving)];
    ASSERT_TRUE(read.has_value()) << index[i].PlayerName;
    EXPECT_EQ((*read)[0], static_cast<float>(1 + i)) << index[i].PlayerName;
  }
}

struct NameCase {
  const char* name;
  bool read;  // as a player's line by the update
};

// clang-format off
const NameCase kNames[] = {
    {"ASHDOWN,CORWIN", true},
    {"Ashdown,Corwin", true},
    {"STEAMER,JOHN", true},        // TEAM, but with a comma
    {"TEAMSTER", false},           // the totals line's name without a comma
    {"Teamster", false},           // read upper-cased
    {"SMITH,RUSHING", true},       // sacks and rushing headers hold no comma
    {"SMITH,SACKS", true},
    {"BOB,RECEIVING", false},      // a section's keyword, blanks after it: a header
    {"jones,passing", false},
    {"X,INTERCEPTIONS", false},    // 15 characters, then the blanks before the figures
    {"PASSINGTON,AL", true},       // no blanks after the keyword
    {"PASSING  X,Y", false},       // two blanks inside the name
    {"SMITH  JR,AL", true},
    {"QUARRELBY-SMITHSON,DORIAN", true},  // written as its first 15 characters
};
// clang-format on

// A name the matching writes is one the update reads as a player's line: written, then read back
// through the update's own reader, a name IsReadableLineName lets through gives its figures, and
// one it refuses would not have.
TEST(DownloadFile, ANameIsWrittenOnlyWhenTheUpdateReadsItsLine) {
  tabulon::testing::ForEachCase(kNames, [](const NameCase& c) {
    EXPECT_EQ(IsReadableLineName(c.name), c.read);
    TeamLines teams;
    teams[kAtlantaFalcons] = {Line(c.name, {{kRec, 7}}, {Section::kReceiving})};
    std::string key = c.name;
    for (char& ch : key) ch = AsciiUpper(ch);
    const FiguresByEntry given = ReadBack(FormatDownload(teams), {Indexed(key, kAtlantaFalcons)});
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].sections[static_cast<std::size_t>(Section::kReceiving)].has_value(), c.read);
  });
  EXPECT_FALSE(IsReadableLineName(""));
  EXPECT_FALSE(IsReadableLineName("AB\x1A,CD"));  // Ctrl-Z would end the file
  EXPECT_FALSE(IsReadableLineName("AB\r\n,CD"));
}

TEST(DownloadFile, ASectionTooLongForOneWindowIsSplit) {
  TeamLines teams;
  for (int i = 0; i < 60; ++i) {
    teams[1].push_back(
        Line("PLAYER," + std::to_string(100 + i), {{kRec, 1.0 * i}}, {Section::kReceiving}));
  }
  const std::vector<std::string> lines = Lines(FormatDownload(teams));
  std::vector<int> section_lengths;  // lines after each receiving header, the totals line included
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("RECEIVING  ")) continue;
    std::size_t end = i + 1;
    while (!lines[end].starts_with("TEAM ")) ++end;
    section_lengths.push_back(static_cast<int>(end - i));
  }
  // 28 teams' sections, of which Buffalo's two hold 49 and 11 players and their totals.
  ASSERT_EQ(section_lengths.size(), 29u);
  const std::vector<int> buffalo(section_lengths.begin() + 1, section_lengths.begin() + 3);
  EXPECT_EQ(buffalo, (std::vector<int>{50, 12}));
}

}  // namespace
}  // namespace tabulon::capture
