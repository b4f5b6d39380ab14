// Reading and writing the player register, and the --confirm options that add to it.
#include "capture/matching/player_register.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <istream>
#include <unordered_map>

#include "capture/matching/franchises.hpp"
#include "capture/matching/names.hpp"
#include "capture/reading/capture_error.hpp"
#include "capture/reading/csv_reader.hpp"
#include "capture/reading/input_file.hpp"
#include "capture/reading/text_encoding.hpp"
#include "league/tables.hpp"
#include "platform/core/cp437.hpp"
#include "platform/core/text.hpp"

namespace tabulon::capture {
namespace {

enum Column : std::size_t { kName, kTeam, kPlayerId, kDisplayName, kHow, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumns = {"name", "nfl_team", "player_id",
                                                                 "display_name", "how"};
constexpr std::array<std::string_view, 3> kKindNames = {"matched", "confirmed", "manual"};

// Strips only spaces and tabs at both ends and leaves any other whitespace in place, so " Smith\t"
// becomes "Smith".
std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// Folds only the ASCII letters A to Z and leaves every other byte as it is, accented letters and
// UTF-8 continuation bytes among them.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

// Puts the record's line number ahead of the message. Being noreturn lets KindNamed end in a call
// to it without a return statement.
[[noreturn]] void Bad(long line, const std::string& what) {
  throw CaptureError("line " + std::to_string(line) + ": " + what);
}

// Finds each wanted column by header text, ignoring surrounding blanks and ASCII case, so " Name "
// serves as "name". Extra columns are ignored. If a header repeats a name, the last one wins
// because the scan goes on to the end. The first wanted column that is missing throws.
std::array<std::size_t, kColumnCount> HeaderColumns(const std::vector<std::string>& header) {
  std::array<std::size_t, kColumnCount> at{};
  for (std::size_t column = 0; column < kColumnCount; ++column) {
    std::size_t found = header.size();
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (Lowered(Trimmed(header[i])) == kColumns[column]) found = i;
    }
    if (found == header.size()) {
      throw CaptureError("the header has no column \"" + std::string(kColumns[column]) + "\"");
    }
    at[column] = found;
  }
  return at;
}

// The match ignores case, so "Confirmed" is read as confirmed. The index of the spelling becomes
// the LinkKind, so kKindNames must list the kinds in the enum's order.
LinkKind KindNamed(const std::string& text, long line) {
  const std::string wanted = Lowered(text);
  for (std::size_t kind = 0; kind < kKindNames.size(); ++kind) {
    if (wanted == kKindNames[kind]) return static_cast<LinkKind>(kind);
  }
  Bad(line, "how the link was made is \"" + text + "\", not matched, confirmed or manual");
}

// Every record must have exactly as many fields as the header (`width`). The fields are then taken
// by the positions HeaderColumns found, not by their order in the file.
Link LinkOf(const std::vector<std::string>& fields, const std::array<std::size_t, kColumnCount>& at,
            std::size_t width, long line) {
  if (fields.size() != width) {
    Bad(line,
        std::to_string(fields.size()) + " fields where the header has " + std::to_string(width));
  }
  Link link;
  link.line = line;
  link.name = Trimmed(fields[at[kName]]);
  link.player_id = Trimmed(fields[at[kPlayerId]]);
  link.display_name = Trimmed(fields[at[kDisplayName]]);
  link.team = TeamNumberOf(fields[at[kTeam]]);
  if (link.name.empty()) Bad(line, "no name");
  if (link.player_id.empty()) Bad(line, "no player_id");
  // TeamNumberOf gives 0 when it finds no team. The message quotes the field as written and shows
  // team 1's name as an example of a name that is accepted.
  if (link.team == 0) {
    Bad(line, "\"" + fields[at[kTeam]] + "\" is not an NFL team of the team table (such as \"" +
                  TeamName(1) + "\")");
  }
  // The kind is checked last, so a line with an empty name or player_id is reported for that
  // first.
  link.how = KindNamed(Trimmed(fields[at[kHow]]), line);
  return link;
}

// One line per name and NFL team, the name's letter case aside: each line is looked up by that
// key among the lines before it, so a register of many lines is read in time that grows as it
// does, not as its pairs of lines do.
void CheckOnePerPlayer(const std::vector<Link>& links) {
  std::unordered_map<std::string, std::size_t> first_of;
  first_of.reserve(links.size());
  for (std::size_t i = 0; i < links.size(); ++i) {
    const Link& link = links[i];
    // The team's number and a separator no name holds, then the name as SameRecordedName
    // compares it.
    const auto [first, inserted] =
        first_of.try_emplace(std::to_string(link.team) + '\n' + Lowered(link.name), i);
    // try_emplace keeps the first line's index under the key. A later duplicate therefore finds it
    // and the message can name both lines.
    if (!inserted) {
      Bad(link.line, "a second line for " + link.name + " of " + TeamName(link.team) +
                         " (the first is line " + std::to_string(links[first->second].line) + ")");
    }
  }
}

// Quotes a field that holds a comma, a quote, CR or LF, or that starts or ends with a space, and
// doubles any quote inside it. For example, Doe "Bo" becomes "Doe ""Bo""". An empty field stays
// unquoted.
std::string CsvField(const std::string& text) {
  const bool plain = text.find_first_of(",\"\r\n") == std::string::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (plain) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A key typed in UTF-8 in the code page the league's records are in, upper-cased as the index
// keys are.
std::string KeyInCp437(std::string_view utf8, const std::string& option) {
  // Trims the text first. Each decoded code point must have a code page 437 byte, and a negative
  // code from UnicodeToCp437 means it has none. Upper-casing happens after the conversion.
  std::string key;
  for (const char32_t ch : DecodeUtf8(Trimmed(utf8))) {
    const int code = UnicodeToCp437(ch);
    if (code < 0) {
      throw CaptureError("--confirm \"" + option +
                         "\": the name holds a character the league's records cannot");
    }
    key.push_back(static_cast<char>(code));
  }
  return UpperCase(key);
}

}  // namespace

// The same spellings are written by FormatRegister and read back by KindNamed, so the "how" column
// survives a write and a read.
std::string_view LinkKindName(LinkKind how) { return kKindNames[static_cast<std::size_t>(how)]; }

// Folds case only for ASCII, the same way Lowered does. Two names this calls the same therefore
// get the same key in CheckOnePerPlayer and count as duplicates there.
bool SameRecordedName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::vector<Link> ParseRegister(std::istream& in) {
  CsvReader reader(in);
  std::vector<std::string> fields;
  std::vector<Link> links;
  try {
    // An empty stream has no header and yields an empty register rather than an error.
    if (!reader.ReadRecord(fields)) return links;
    const std::size_t width = fields.size();
    const std::array<std::size_t, kColumnCount> at = HeaderColumns(fields);
    while (reader.ReadRecord(fields)) {
      links.push_back(LinkOf(fields, at, width, reader.RecordLine()));
    }
  } catch (const CsvError& error) {
    // CSV syntax errors leave as CaptureError, so callers catch only one error type.
    throw CaptureError(error.what());
  }
  // A register edited in a spreadsheet may come back in its Windows-1252.
  if (!reader.IsUtf8()) {
    // Reading has already finished by this point, and IsUtf8 is a single answer for the reader, so
    // either every link is converted from Windows-1252 or none is.
    for (Link& link : links) {
      link.name = Windows1252ToUtf8(link.name);
      link.player_id = Windows1252ToUtf8(link.player_id);
      link.display_name = Windows1252ToUtf8(link.display_name);
    }
  }
  // Duplicates are checked after the conversion, so names are compared in UTF-8 whatever the
  // file's encoding.
  CheckOnePerPlayer(links);
  return links;
}

std::vector<Link> ReadRegister(const std::string& dir) {
  const std::string path = (std::filesystem::path(dir) / kRegisterFile).string();
  InputFile file(path);
  // A register that does not exist is an empty register, not an error.
  if (file.Missing()) return {};
  std::istream in(&file);
  try {
    return ParseRegister(in);
  } catch (const std::runtime_error& failure) {
    throw CaptureError(path + ": " + failure.what());
  }
}

// Writes the header in kColumns order and ends every line with LF. The team is written by name, so
// LinkOf can turn it back into a number through TeamNumberOf. The "how" field is never quoted
// because the kind names hold nothing CsvField would quote. A Link's line number is not written.
std::string FormatRegister(const std::vector<Link>& links) {
  std::string text;
  for (const std::string_view column : kColumns) {
    text += (text.empty() ? "" : ",") + std::string(column);
  }
  text += "\n";
  for (const Link& link : links) {
    text += CsvField(link.name) + "," + CsvField(TeamName(link.team)) + "," +
            CsvField(link.player_id) + "," + CsvField(link.display_name) + "," +
            std::string(LinkKindName(link.how)) + "\n";
  }
  return text;
}

Confirmation ParseConfirmation(std::string_view option) {
  const std::string text(option);
  // Splits at the last '=', so the key may contain '=' but the player_id cannot. For example,
  // "DOE,JOHN/NEW ORLEANS SAINTS=00-0000001" gives id "00-0000001" and, after the split at the
  // last '/', the team and the key "DOE,JOHN".
  const std::size_t equals = option.rfind('=');
  // Builds the usage error rather than throwing it, so each failing check throws its own copy.
  const auto wrong = [&] {
    return CaptureError(
        "--confirm wants \"LAST,FIRST=player_id\" (or \"LAST,FIRST/NFL "
        "TEAM=player_id\"), not \"" +
        text + "\"");
  };
  if (equals == std::string_view::npos) throw wrong();
  Confirmation confirmation;
  confirmation.option = text;
  confirmation.player_id = Trimmed(option.substr(equals + 1));
  std::string_view key = option.substr(0, equals);
  if (const std::size_t slash = key.rfind('/'); slash != std::string_view::npos) {
    confirmation.team = TeamNumberOf(key.substr(slash + 1));
    if (confirmation.team == 0) {
      throw CaptureError("--confirm \"" + text + "\": \"" + Trimmed(key.substr(slash + 1)) +
                         "\" is not an NFL team of the team table (such as \"" + TeamName(1) +
                         "\")");
    }
    key = key.substr(0, slash);
  }
  confirmation.key = KeyInCp437(key, text);
  // Both parts are checked only after trimming and conversion, so "  =ID" and "KEY= " are both
  // refused.
  if (confirmation.key.empty() || confirmation.player_id.empty()) throw wrong();
  return confirmation;
}

}  // namespace tabulon::capture
