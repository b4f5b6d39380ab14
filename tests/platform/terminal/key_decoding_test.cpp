// Keys: the decoding rules and tables, and the decoding of bytes as they may have arrived so far.
#include "platform/terminal/key_decoding.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <set>
#include <string>

#include "platform/terminal/keys.hpp"

namespace tabulon {
namespace {

TEST(KeyDecoding, CharactersBecomeTheirCodePage437Codes) {
  struct Case {
    char32_t ch;
    int key;
  };
  const Case cases[] = {
      {U'a', 97},
      {U'A', 65},
      {U'\r', 13},
      {U'\n', 13},
      {U'\x1b', 27},
      {U'\x11', 17},
      {U'\x13', 19},
      {U'\x19', 25},
      {U'\x03', 3},
      {U'\x08', 8},
      {U'\x7f', 8},
      {U'\u00e9', 130},
      {U'\u00c7', 128},
      {U'\u2591', 176},
      {U'\u00a0', 255},
      {U'\0', 0},
      {U'\x85', 0},
      {U'\x9f', 0},
      {U'\u00a1', 173},
      {U'\u00c9', 144},
      // Characters code page 437 lacks come as the key no prompt takes, for its refusal.
      {U'\u20ac', key::kNoCharacter},
      {U'\u4e2d', key::kNoCharacter},
      {U'\u0301', key::kNoCharacter},
      {U'\U0001F600', key::kNoCharacter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyOfCharacter(c.ch), c.key) << "U+" << std::hex << static_cast<int>(c.ch);
  }
}

TEST(KeyDecoding, TheKeysTheProgramUsesHaveTheirPcCodes) {
  struct Case {
    const char* capability;
    int key;
  };
  const Case cases[] = {
      {"kbs", 8},       {"khome", 18176}, {"kcuu1", 18432}, {"kcub1", 19200}, {"kcuf1", 19712},
      {"kend", 20224},  {"kcud1", 20480}, {"kich1", 20992}, {"kdch1", 21248}, {"kLFT5", 29440},
      {"kRIT5", 29696}, {"kf1", 15104},   {"kf10", 17408},  {"kf12", 34304},  {"kent", 13},
  };
  for (const Case& c : cases) {
    int found = 0;
    for (const KeyCapability& capability : KeyCapabilities()) {
      if (capability.name == c.capability) found = capability.key;
    }
    EXPECT_EQ(found, c.key) << c.capability;
  }
}

TEST(KeyDecoding, TablesNameEachCapabilityAndSequenceOnce) {
  std::set<std::string_view> names;
  for (const KeyCapability& capability : KeyCapabilities()) {
    EXPECT_TRUE(names.insert(capability.name).second) << capability.name;
  }
  // A sequence that began another would keep its own key waiting for the Esc delay.
  const auto sequences = ExtraKeySequences();
  for (const KeySequence& a : sequences) {
    for (const KeySequence& b : sequences) {
      if (&a == &b) continue;
      EXPECT_NE(b.bytes.substr(0, a.bytes.size()), a.bytes) << "ESC" << a.bytes.substr(1);
    }
  }
}

TEST(KeyDecoding, TheLinuxConsolesCtrlStateMakesCtrlArrows) {
  struct Case {
    int key;
    int shift_state;
    int expected;
  };
  const Case cases[] = {
      {key::kLeft, kConsoleCtrlBit, key::kCtrlLeft},
      {key::kRight, kConsoleCtrlBit, key::kCtrlRight},
      {key::kRight, kConsoleCtrlBit | 1, key::kCtrlRight},  // Shift as well
      {key::kLeft, 0, key::kLeft},
      {key::kLeft, 1, key::kLeft},  // Shift only
      {key::kDelete, kConsoleCtrlBit, key::kDelete},
      {'a', kConsoleCtrlBit, 'a'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithConsoleShift(c.key, c.shift_state), c.expected)
        << c.key << " with shift state " << c.shift_state;
  }
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\033') {
      out += "ESC";
    } else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
      out += "\\x" + std::to_string(static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

// The decoding alone, on bytes as they may have arrived so far.
TEST(KeyDecoding, TheFirstKeyIsTheLongestSequenceOrOneCharacterOnceNothingMoreComes) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  KeySequences sequences;
  sequences.Add("\033[A", key::kUp);
  sequences.Add("\033[1~", key::kHome);
  sequences.Add("\033[1;5D", key::kCtrlLeft);
  sequences.Add("\x7f", key::kBackspace);
  sequences.Add("\033[A", key::kDown);  // known already: the first key stays
  sequences.Add("", key::kEnd);         // a capability the description lacks
  struct Case {
    const char* bytes;
    std::size_t size;  // for the NUL byte
    bool more_may_come;
    std::optional<DecodedKey> expected;
  };
  const Case cases[] = {
      {"a", 1, true, DecodedKey{'a', 1, false}},
      {"\033[A", 3, true, DecodedKey{key::kUp, 3, true}},
      {"\033[Ab", 4, true, DecodedKey{key::kUp, 3, true}},
      {"\033[1;5D", 6, true, DecodedKey{key::kCtrlLeft, 6, true}},
      {"\x7f", 1, true, DecodedKey{key::kBackspace, 1, true}},
      // The start of a sequence waits, then is Esc and loose characters.
      {"\033", 1, true, std::nullopt},
      {"\033[1", 3, true, std::nullopt},
      {"\033", 1, false, DecodedKey{key::kEsc, 1, false}},
      {"\033[1;5", 5, false, DecodedKey{key::kEsc, 1, false}},
      {"\033x", 2, true, DecodedKey{key::kEsc, 1, false}},   // Alt+x
      {"\033[Z", 3, true, DecodedKey{key::kEsc, 1, false}},  // a sequence not known
      // Characters in the locale's character set: one in two bytes, cut, not a character.
      {"\xc3\xa9", 2, true, DecodedKey{130, 2, false}},
      {"\xc3", 1, true, std::nullopt},
      {"\xc3", 1, false, DecodedKey{key::kNone, 1, false}},
      {"\xff", 1, true, DecodedKey{key::kNone, 1, false}},
      {"\xe2\x82\xac", 3, true, DecodedKey{key::kNoCharacter, 3, false}},  // the Euro: no PC code
      {"\xc3\x89t\xc3\xa9", 6, true, DecodedKey{144, 2, false}},           // one key, then the rest
      {"\0a", 2, true, DecodedKey{key::kNone, 1, false}},
  };
  for (const Case& c : cases) {
    const std::string_view bytes(c.bytes, c.size);
    EXPECT_EQ(DecodeKey(sequences, bytes, c.more_may_come), c.expected)
        << Printable(bytes) << (c.more_may_come ? " with more to come" : " and no more");
  }
}

}  // namespace
}  // namespace tabulon
