// The league's player register, tabulon-players.csv in the league's directory: who each
// rostered player is in the statistics files. One line per rostered name links the name as his
// record holds it and his NFL team in the league to a statistics file's player_id, with the
// display name it had and how the link was made. It holds these links and nothing else.
//
// A CSV file with a header row, UTF-8, lines ended by LF:
//   name,nfl_team,player_id,display_name,how
//   Lonnie Brasswell Jr.,NEW ORLEANS SAINTS,00-0090012,Lonnie Brasswell Jr.,matched
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::capture {

inline constexpr char kRegisterFile[] = "tabulon-players.csv";

// How a link was made: found by tabulon-capture on its own, confirmed with --confirm, or
// written into the file by hand.
enum class LinkKind { kMatched, kConfirmed, kManual };

struct Link {
  std::string name;  // UTF-8, as the record holds it, without trailing blanks
  int team = 0;      // the NFL team of the record, by its number in the team table
  std::string player_id;
  std::string display_name;  // UTF-8, as the statistics file names the player
  LinkKind how = LinkKind::kMatched;
  long line = 0;  // where the register holds it; 0 for a link made in this run
};

// Reads a register. Throws CaptureError, naming the line, for a file that is not one: a column
// missing, an NFL team not in the team table, an empty name or player_id, a way of linking
// other than matched, confirmed or manual, two lines for one name and NFL team.
std::vector<Link> ParseRegister(std::istream& in);

// The register file in directory `dir`, or no links when it has none. It is opened as Tabulon
// opens the league's files (capture/reading/input_file.hpp): a FIFO, a device or a directory of
// its name is refused with CaptureError naming it, never waited on. Two lines are never compared
// pair by pair: the time taken grows as the register's lines do.
std::vector<Link> ReadRegister(const std::string& dir);

// The register's text, links in the order given.
std::string FormatRegister(const std::vector<Link>& links);

std::string_view LinkKindName(LinkKind how);

// True when a line's name is a record's: the same text but for letter case, for a name typed
// into the file again by hand.
bool SameRecordedName(std::string_view a, std::string_view b);

// One --confirm option: "KEY=ID", or "KEY/NFL TEAM=ID" where the key alone names players of
// several NFL teams. KEY is the LAST,FIRST name Tabulon indexes the player under.
struct Confirmation {
  std::string option;  // as given, for messages
  std::string key;     // code page 437, upper case, trimmed
  int team = 0;        // 0 when not given
  std::string player_id;
};

// Throws CaptureError for an option of another form, or one whose key cannot be written in
// the league's character set or whose team is not in the team table.
Confirmation ParseConfirmation(std::string_view option);

}  // namespace tabulon::capture
