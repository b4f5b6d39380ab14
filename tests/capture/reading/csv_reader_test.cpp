// The CSV reader: what each kind of input reads as, record by record, where a broken file is
// reported, and whether its text is UTF-8 or a spreadsheet's Windows-1252.
#include "capture/reading/csv_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "capture/reading/text_encoding.hpp"
#include "tests/support/cases.hpp"

namespace tabulon::capture {
namespace {

using testing::ForEachCase;

using Records = std::vector<std::vector<std::string>>;

// Reads the whole of text with one CsvReader and returns its records in order; any CsvError the
// reader throws passes straight out to the caller, which the tests of broken files catch.
Records ReadAll(const std::string& text, std::vector<long>* lines = nullptr) {
  std::istringstream in(text);
  CsvReader reader(in);
  Records records;
  std::vector<std::string> fields;
  // The same fields vector goes to every call, so each record is copied out before the next read;
  // RecordLine is asked right after its record, while it still names that record's first line.
  while (reader.ReadRecord(fields)) {
    records.push_back(fields);
    if (lines != nullptr) lines->push_back(reader.RecordLine());
  }
  return records;
}

// One input and the records it must read as, named by what in the failure trace.
struct ReadCase {
  const char* what;
  std::string input;
  Records records;
};

TEST(CsvReader, ReadsEachKindOfInput) {
  // Lone CR, LF and CR LF all end a record; a blank line gives no record, yet a line holding only
  // a quoted empty field gives one. In the long cases field edges fall on both sides of the 64th
  // and 128th byte: 63 a's put the first comma at byte 63 and "b" at byte 64. kMaxCsvFields - 1
  // commas make exactly kMaxCsvFields empty fields, the most a record may have.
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
      {"signs and controls inside unquoted fields",
       "a b,+1,#!,x\ty,$%&'()*\n",
       {{"a b", "+1", "#!", "x\ty", "$%&'()*"}}},
      {"fields across the bytes a scan looks at together",
       std::string(63, 'a') + ",b," + std::string(130, 'c') + ",,d\n",
       {{std::string(63, 'a'), "b", std::string(130, 'c'), "", "d"}}},
      {"quoted fields across the bytes a scan looks at together",
       std::string(60, 'a') + ",\"" + std::string(10, 'b') + "," + std::string(70, 'c') + "\",\"" +
           std::string(45, 'd') + "\",e\n",
       {{std::string(60, 'a'), std::string(10, 'b') + "," + std::string(70, 'c'),
         std::string(45, 'd'), "e"}}},
      {"quoted fields last and many",
       "a,\"b,c\"\n\"1\",\"2\",\"3\",\"4\",\"5,6\"\n",
       {{"a", "b,c"}, {"1", "2", "3", "4", "5,6"}}},
      {"control bytes inside quotes", "\"a\tb\x01\",c\n", {{"a\tb\x01", "c"}}},
      {"control bytes before the fields that follow them",
       "a\tb,c\x01,d\n\x02,e\n",
       {{"a\tb", "c\x01", "d"}, {"\x02", "e"}}},
      {"records of more fields than any before them",
       "a\n" + std::string(99, ',') + "\n" + std::string(99, ',') + "\n",
       {{"a"}, std::vector<std::string>(100), std::vector<std::string>(100)}},
      {"records of the most fields a record may have",
       std::string(kMaxCsvFields - 1, ',') + "\n" + std::string(kMaxCsvFields - 1, ',') + "\n",
       {std::vector<std::string>(kMaxCsvFields), std::vector<std::string>(kMaxCsvFields)}},
  };
  // PrintToString escapes the input, so the CRs, tabs and control bytes of a failing case show in
  // the message.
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

// A broken input, the line its error must name, and a part of the message it must hold.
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
      {"field beyond the bound on a whole line",
       "a\nb," + std::string(kMaxCsvFieldBytes + 1, 'x') + "\nc\n", 2, "a field longer than"},
      {"fields beyond the bound", std::string(kMaxCsvFields, ','), 1, "more than"},
      {"fields beyond the bound after records of many",
       std::string(kMaxCsvFields - 1, ',') + "\n" + std::string(kMaxCsvFields, ',') + "\n", 2,
       "more than"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadAll(c.input);
      // Reached only when every record was read without an error; the input shown is cut to 40
      // bytes because some inputs are kMaxCsvFieldBytes long.
      ADD_FAILURE() << "no error for " << ::testing::PrintToString(c.input.substr(0, 40));
    } catch (const CsvError& error) {
      EXPECT_EQ(error.Line(), c.line);
      // find checks only that the expected part appears somewhere in what().
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(CsvReader, ReadsRecordsLongerThanOneBufferFill) {
  const std::string name(5000, 'n');
  std::string text;
  // Each record is 5000 name bytes, a comma, a quoted number and CR LF, about 5 KB, so the 100
  // records make about 500 KB and many straddle the end of a read.
  for (int i = 0; i < 100; ++i) text += name + ",\"" + std::to_string(i) + "\"\r\n";
  const Records records = ReadAll(text);
  ASSERT_EQ(records.size(), 100u);
  // The last record checks that nothing was lost or shifted in the 99 before it.
  EXPECT_EQ(records[99], (std::vector<std::string>{name, "99"}));
}

// A record many reads long is gone through from where each look stopped: every kind of field,
// quoted or not, a doubled quote or a line end among its bytes, and a field as long as a field
// may be, reads as it was written, the next record on its own line.
TEST(CsvReader, ReadsARecordOfManyReadsAsItWasWritten) {
  std::vector<std::string> fields;
  std::string text;
  for (std::size_t i = 0; i < 600; ++i) {
    std::string field;
    // Every fourth field is of one kind: a field exactly kMaxCsvFieldBytes long of one letter; a
    // field holding a quote, a comma and a LF, so it must be quoted; an empty field; a short
    // number. The 600 fields give 150 of each.
    switch (i % 4) {
      case 0: field = std::string(kMaxCsvFieldBytes, static_cast<char>('a' + i % 26)); break;
      case 1: field = std::string(5000 + i, 'q') + "\",\"\n" + std::to_string(i); break;
      case 2: field = ""; break;
      default: field = std::to_string(i); break;
    }
    fields.push_back(field);
    if (i > 0) text += ',';
    if (i % 4 == 1) {
      text += '"';
      // A quote inside the field is written as two, which the reader must turn back into one.
      for (const char c : field) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += '"';
    } else {
      text += field;
    }
  }
  // The record must pass 10 MiB (10 << 20 = 10,485,760 bytes), so it spans many reads.
  ASSERT_GT(text.size(), std::size_t{10} << 20);
  std::vector<long> lines;
  const Records records = ReadAll(text + "\r\nnext\r\n", &lines);
  ASSERT_EQ(records.size(), 2u);
  // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print two records of over ten
  // megabytes.
  EXPECT_TRUE(records[0] == fields) << "the long record reads otherwise";
  EXPECT_EQ(records[1], std::vector<std::string>{"next"});
  EXPECT_EQ(lines, (std::vector<long>{1, 2 + 150}));  // its own line end, and one in 150 fields
}

// A field too long, or one too many, deep in a record many reads long is refused as at its start.
TEST(CsvReader, RefusesAFieldTooLongDeepInALongRecord) {
  const std::string field(kMaxCsvFieldBytes, 'x');
  std::string record;
  // Forty fields of the bound put the bad field more than 40 times kMaxCsvFieldBytes into the
  // record. That field plus "y" is one byte over the bound, written both unquoted and quoted.
  for (int i = 0; i < 40; ++i) record.append(field).append(",");
  const std::string too_long = "h\n" + record + field + "y\n";
  const std::string quoted_too_long = "h\n" + record + "\"" + field + "y\"\n";
  for (const std::string& text : {too_long, quoted_too_long}) {
    try {
      ReadAll(text);
      ADD_FAILURE() << "read whole";
    } catch (const CsvError& error) {
      EXPECT_EQ(error.Line(), 2);
      EXPECT_NE(std::string(error.what()).find("a field longer than"), std::string::npos);
    }
  }
  std::string many;
  // The loop runs kMaxCsvFields + 1 times, each adding a field and a comma, so the record has
  // kMaxCsvFields + 2 fields, the last of them empty.
  for (std::size_t i = 0; i <= kMaxCsvFields; ++i) many += std::string(100, 'm') + ",";
  EXPECT_THROW(ReadAll(many + "\n"), CsvError);
}

// The reader reads the file 64 KiB at a time; a record the end of a read cuts in two, wherever
// the cut falls (inside a quoted field, between a doubled quote's two halves or a CR LF's, just
// after a closing quote), reads as it would whole, and on the same line.
TEST(CsvReader, ReadsTheSameWhereverAReadEnds) {
  constexpr std::size_t kRead = std::size_t{64} * 1024;
  const struct {
    const char* what;
    std::string tail;
    Records records;
  } cases[] = {
      {"doubled quotes", "\"a\"\"b\"\"\",\"\"\"\"\r\nc\r\n", {{"a\"b\"", "\""}, {"c"}}},
      {"line ends inside quotes", "\"x\r\ny\ny\",z\r\n\r\nw", {{"x\r\ny\ny", "z"}, {"w"}}},
      {"CR line ends", "a,b\rc\r\rd", {{"a", "b"}, {"c"}, {"d"}}},
      {"plain records",
       "ab,c d\n" + std::string(70, 'e') + ",-1.5,\nf\n",
       {{"ab", "c d"}, {std::string(70, 'e'), "-1.5", ""}, {"f"}}},
  };
  ForEachCase(cases, [&](const auto& c) {
    // The first line holds before - 1 bytes and its LF, so the tail begins at byte before. That
    // byte runs from 24 bytes ahead of the 64 KiB mark to one byte past it, so the cut moves
    // across each of the tail's first 24 bytes and onto the first line's LF.
    for (std::size_t before = kRead - 24; before <= kRead + 1; ++before) {
      SCOPED_TRACE("first line of " + std::to_string(before) + " bytes");
      const std::string first(before - 1, 'p');
      std::vector<long> lines;
      Records records = ReadAll(first + '\n' + c.tail, &lines);
      ASSERT_FALSE(records.empty());
      // The first line always reads as one field of p's, whatever its length.
      EXPECT_EQ(records.front(), std::vector<std::string>{first});
      records.erase(records.begin());
      EXPECT_EQ(records, c.records);
      std::vector<long> whole_lines;
      ReadAll("\n" + c.tail, &whole_lines);
      lines.erase(lines.begin());
      EXPECT_EQ(lines, whole_lines);
    }
  });
}

// The reader tells a UTF-8 file from one that cannot be, whatever the pieces it reads it in.
TEST(CsvReader, TellsWhetherTheFileIsUtf8) {
  const struct {
    const char* what;
    std::string text;
    bool utf8;
  } cases[] = {
      {"ASCII", "a,b\n", true},
      {"accents", "Jos\xC3\xA9,Ib\xC3\xA1\xC3\xB1\x65z\n", true},
      {"four-byte character", "\xF0\x9F\x8F\x88\n", true},
      {"byte-order mark", "\xEF\xBB\xBFname\n", true},
      {"Windows-1252 accent", "Jos\xE9\n", false},
      {"Windows-1252 quote", "\x93Hollywood\x94 Brown\n", false},
      {"overlong slash", "\xC0\xAF\n", false},
      {"surrogate", "\xED\xA0\x80\n", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\n", false},
      {"sequence cut by the end", "a,\xC3", false},
      {"continuation without a lead", "a\x80\n", false},
      {"accents after and before long runs of ASCII",
       std::string(40, 'a') + "\xC3\xA9" + std::string(70, 'b') + "\xC3\xB1\n", true},
      {"Windows-1252 after a long run of ASCII",
       std::string(90, 'a') + "\xE9" + std::string(40, 'b'), false},
  };
  // Overlong forms, surrogates and code points beyond U+10FFFF fit the pattern of lead and
  // continuation bytes yet are not UTF-8. A lead byte cut off by the end of the text counts
  // against UTF-8; a byte-order mark does not.
  ForEachCase(cases, [](const auto& c) {
    std::istringstream in(c.text);
    CsvReader reader(in);
    std::vector<std::string> fields;
    // The text is read to its end, so IsUtf8 speaks for all of it.
    while (reader.ReadRecord(fields)) {
    }
    EXPECT_EQ(reader.IsUtf8(), c.utf8);
    // Fed in pieces that split every sequence, the check says the same.
    Utf8Check pieces;
    // One byte per Feed call splits every multi-byte sequence, so Utf8Check must carry a partial
    // sequence from one call to the next.
    for (const char c_byte : c.text) pieces.Feed(std::string_view(&c_byte, 1));
    EXPECT_EQ(pieces.Whole(), c.utf8);
  });
}

TEST(CsvReader, Windows1252TextBecomesUtf8) {
  // Windows-1252 E9, E1 and F1 are é, á and ñ, and each becomes two UTF-8 bytes; ASCII passes
  // unchanged.
  EXPECT_EQ(Windows1252ToUtf8("Jos\xE9 Ib\xE1\xF1\x65z"), "Jos\xC3\xA9 Ib\xC3\xA1\xC3\xB1\x65z");
  // 93 and 94 become the curly quotes U+201C and U+201D, and 80 becomes the euro sign U+20AC. 81,
  // which Windows-1252 leaves unassigned, becomes U+FFFD, the replacement character.
  EXPECT_EQ(Windows1252ToUtf8("\x93"
                              "Chig\x94 \x80\x81"),
            "\xE2\x80\x9C"
            "Chig\xE2\x80\x9D \xE2\x82\xAC\xEF\xBF\xBD");
  EXPECT_EQ(Windows1252ToUtf8("plain"), "plain");
}

}  // namespace
}  // namespace tabulon::capture
