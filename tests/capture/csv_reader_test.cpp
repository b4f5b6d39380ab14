// The CSV reader: what each kind of input reads as, record by record, and where a broken file
// is reported.
#include "capture/csv_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tabulon::capture {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadAll(const std::string& text, std::vector<long>* lines = nullptr) {
  std::istringstream in(text);
  CsvReader reader(in);
  Records records;
  std::vector<std::string> fields;
  while (reader.ReadRecord(fields)) {
    records.push_back(fields);
    if (lines != nullptr) lines->push_back(reader.RecordLine());
  }
  return records;
}

struct ReadCase {
  const char* what;
  std::string input;
  Records records;
};

TEST(CsvReader, ReadsEachKindOfInput) {
  const ReadCase cases[] = {
      {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"CR alone", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"no line end at the end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\n",
       {{"a", "b"}}},
      {"byte-order mark only", "\xEF\xBB\xBF", {}},
      {"empty input", "", {}},
      {"empty fields", ",,\n", {{"", "", ""}}},
      {"blank lines passed over", "a\n\n\r\nb\n\n", {{"a"}, {"b"}}},
      {"a quoted empty field is a record", "\"\"\n", {{""}}},
      {"quoted comma", "\"x,y\",z\n", {{"x,y", "z"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}},
      {"line end inside quotes", "\"a\r\nb\",c\nd\n", {{"a\r\nb", "c"}, {"d"}}},
      {"quote inside an unquoted field", "ab\"c,d\n", {{"ab\"c", "d"}}},
      {"blanks kept", " a , b \n", {{" a ", " b "}}},
      {"UTF-8 kept as bytes", "Jos\xC3\xA9,\xC3\x91\n", {{"Jos\xC3\xA9", "\xC3\x91"}}},
      {"ragged rows as they are", "a,b\nc\n", {{"a", "b"}, {"c"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.input), c.records) << "input: " << ::testing::PrintToString(c.input);
  }
}

TEST(CsvReader, TellsTheLineEachRecordBeginsOn) {
  std::vector<long> lines;
  ReadAll("a\n\"b\nc\"\n\r\nd\r\ne", &lines);
  EXPECT_EQ(lines, (std::vector<long>{1, 2, 5, 6}));
}

struct BrokenCase {
  const char* what;
  std::string input;
  long line;
  const char* message;
};

TEST(CsvReader, StopsAtABrokenFileNamingTheLine) {
  const BrokenCase cases[] = {
      {"quote not closed", "a\nb,\"cd\nef\n", 2, "a quoted field is not closed"},
      {"text after a closing quote", "a\n\"b\"c,d\n", 2, "text after the closing quote"},
      {"NUL byte", std::string("a,b\nc\0d\n", 8), 2, "NUL byte"},
      {"field beyond the bound", "a\n" + std::string(kMaxCsvFieldBytes + 1, 'x'), 2,
       "a field longer than"},
      {"fields beyond the bound", std::string(kMaxCsvFields, ','), 1, "more than"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadAll(c.input);
      ADD_FAILURE() << "no error for " << ::testing::PrintToString(c.input.substr(0, 40));
    } catch (const CsvError& error) {
      EXPECT_EQ(error.Line(), c.line);
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(CsvReader, ReadsRecordsLongerThanOneBufferFill) {
  const std::string name(5000, 'n');
  std::string text;
  for (int i = 0; i < 100; ++i) text += name + ",\"" + std::to_string(i) + "\"\r\n";
  const Records records = ReadAll(text);
  ASSERT_EQ(records.size(), 100u);
  EXPECT_EQ(records[99], (std::vector<std::string>{name, "99"}));
}

}  // namespace
}  // namespace tabulon::capture
