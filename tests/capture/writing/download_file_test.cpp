// The download file's layout: the Falcons first, every team of the table once, the five
// sections with their headers, figures in the update's columns and totals lines.
#include "capture/writing/download_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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

// The update takes each figure by its place on the line: the writer's column at that place must
// be the one the update means, or a figure would feed another field of the record.
TEST(DownloadFile, EachFigureTheUpdateTakesIsInTheColumnItLooksFor) {
  const std::vector<std::string> lines = Lines(FormatDownload(TeamLines{}));
  for (const SectionFormat& format : DownloadSections()) {
    SCOPED_TRACE(std::string(format.keyword));
    const auto header = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return IsHeaderOf(format, line);
    });
    ASSERT_NE(header, lines.end());
    std::istringstream words(header->substr(kNameColumns));
    std::vector<std::string> headings = {""};  // the figures' places count from 1
    for (std::string word; words >> word;) headings.push_back(word);
    for (const SectionColumn& column : format.columns) {
      ASSERT_LT(static_cast<std::size_t>(column.word), headings.size());
      EXPECT_EQ(headings[static_cast<std::size_t>(column.word)], column.heading)
          << "figure " << column.word;
    }
  }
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
