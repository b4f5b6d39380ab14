// Fuzz target: any bytes read as the league's player register (tabulon-players.csv), a file the
// commissioner edits by hand. The reader either gives links or stops with CaptureError; links it
// gives hold no two lines of one name (letter case aside) and NFL team, which its hashed check
// must find as surely as a comparison of every pair; written out, they read back the same, and
// written again give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "capture/matching/player_register.hpp"
#include "capture/reading/capture_error.hpp"

namespace {

using tabulon::capture::Link;

std::vector<Link> Parse(const std::string& text) {
  std::istringstream in(text);
  return tabulon::capture::ParseRegister(in);
}

void RequireOnePerPlayer(const std::vector<Link>& links) {
  for (std::size_t i = 0; i < links.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (links[i].team == links[j].team &&
          tabulon::capture::SameRecordedName(links[i].name, links[j].name)) {
        std::abort();
      }
    }
  }
}

bool SameLinks(const std::vector<Link>& a, const std::vector<Link>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].team != b[i].team || a[i].player_id != b[i].player_id ||
        a[i].display_name != b[i].display_name || a[i].how != b[i].how) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Link> links;
  try {
    links = Parse(text);
  } catch (const tabulon::capture::CaptureError&) {
    return 0;
  }
  RequireOnePerPlayer(links);
  const std::string written = tabulon::capture::FormatRegister(links);
  const std::vector<Link> again = Parse(written);
  if (!SameLinks(again, links) || tabulon::capture::FormatRegister(again) != written) {
    std::abort();
  }
  return 0;
}
