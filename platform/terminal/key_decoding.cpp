// Terminal input to PC key codes: the capability and sequence tables and the character rules.
#include "platform/terminal/key_decoding.hpp"

#include <algorithm>
#include <array>
#include <cwchar>

#include "platform/core/cp437.hpp"
#include "platform/terminal/keys.hpp"

namespace tabulon {
namespace {

using key::Extended;

// PC scan codes of keys the program does not name but a user may press; they arrive as their
// PC codes so nothing mistakes them for characters.
constexpr int kShiftTab = Extended(15);
constexpr int kKeypadCenter = Extended(76);
constexpr int kCtrlHome = Extended(119);
constexpr int kCtrlEnd = Extended(117);
constexpr int kCtrlPageUp = Extended(132);
constexpr int kCtrlPageDown = Extended(118);
constexpr int kCtrlUp = Extended(141);
constexpr int kCtrlDown = Extended(145);
constexpr int kCtrlInsert = Extended(146);
constexpr int kCtrlDelete = Extended(147);

// F1-F10 are scan codes 59-68, Shift+F1-F10 84-93, Ctrl+F1-F10 94-103; F11 and F12 and their
// Shift and Ctrl forms sit at 133-138. Terminfo numbers Shift+Fn as kf(n+12), Ctrl+Fn as kf(n+24).
constexpr std::array kCapabilities = {
    KeyCapability{"kcuu1", key::kUp},
    KeyCapability{"kcud1", key::kDown},
    KeyCapability{"kcub1", key::kLeft},
    KeyCapability{"kcuf1", key::kRight},
    KeyCapability{"khome", key::kHome},
    KeyCapability{"kend", key::kEnd},
    KeyCapability{"kich1", key::kInsert},
    KeyCapability{"kdch1", key::kDelete},
    KeyCapability{"kpp", key::kPageUp},
    KeyCapability{"knp", key::kPageDown},
    KeyCapability{"kbs", key::kBackspace},
    KeyCapability{"kent", key::kEnter},
    KeyCapability{"kcbt", kShiftTab},
    // Keypad keys with Num Lock off, and the Find/Select pair some descriptions give Home/End.
    KeyCapability{"ka1", key::kHome},
    KeyCapability{"ka3", key::kPageUp},
    KeyCapability{"kb2", kKeypadCenter},
    KeyCapability{"kc1", key::kEnd},
    KeyCapability{"kc3", key::kPageDown},
    KeyCapability{"kfnd", key::kHome},
    KeyCapability{"kslt", key::kEnd},
    // Shifted editing keys give the plain key, as on the PC.
    KeyCapability{"kri", key::kUp},
    KeyCapability{"kind", key::kDown},
    KeyCapability{"kLFT", key::kLeft},
    KeyCapability{"kRIT", key::kRight},
    KeyCapability{"kHOM", key::kHome},
    KeyCapability{"kEND", key::kEnd},
    KeyCapability{"kIC", key::kInsert},
    KeyCapability{"kDC", key::kDelete},
    KeyCapability{"kPRV", key::kPageUp},
    KeyCapability{"kNXT", key::kPageDown},
    // Ctrl with an editing key (extended capabilities, named by xterm's convention).
    KeyCapability{"kLFT5", key::kCtrlLeft},
    KeyCapability{"kRIT5", key::kCtrlRight},
    KeyCapability{"kHOM5", kCtrlHome},
    KeyCapability{"kEND5", kCtrlEnd},
    KeyCapability{"kPRV5", kCtrlPageUp},
    KeyCapability{"kNXT5", kCtrlPageDown},
    KeyCapability{"kUP5", kCtrlUp},
    KeyCapability{"kDN5", kCtrlDown},
    KeyCapability{"kIC5", kCtrlInsert},
    KeyCapability{"kDC5", kCtrlDelete},
    KeyCapability{"kf1", Extended(59)},
    KeyCapability{"kf2", Extended(60)},
    KeyCapability{"kf3", Extended(61)},
    KeyCapability{"kf4", Extended(62)},
    KeyCapability{"kf5", Extended(63)},
    KeyCapability{"kf6", Extended(64)},
    KeyCapability{"kf7", Extended(65)},
    KeyCapability{"kf8", Extended(66)},
    KeyCapability{"kf9", Extended(67)},
    KeyCapability{"kf10", Extended(68)},
    KeyCapability{"kf11", key::kF11},
    KeyCapability{"kf12", key::kF12},
    KeyCapability{"kf13", Extended(84)},
    KeyCapability{"kf14", Extended(85)},
    KeyCapability{"kf15", Extended(86)},
    KeyCapability{"kf16", Extended(87)},
    KeyCapability{"kf17", Extended(88)},
    KeyCapability{"kf18", Extended(89)},
    KeyCapability{"kf19", Extended(90)},
    KeyCapability{"kf20", Extended(91)},
    KeyCapability{"kf21", Extended(92)},
    KeyCapability{"kf22", Extended(93)},
    KeyCapability{"kf23", Extended(135)},
    KeyCapability{"kf24", Extended(136)},
    KeyCapability{"kf25", Extended(94)},
    KeyCapability{"kf26", Extended(95)},
    KeyCapability{"kf27", Extended(96)},
    KeyCapability{"kf28", Extended(97)},
    KeyCapability{"kf29", Extended(98)},
    KeyCapability{"kf30", Extended(99)},
    KeyCapability{"kf31", Extended(100)},
    KeyCapability{"kf32", Extended(101)},
    KeyCapability{"kf33", Extended(102)},
    KeyCapability{"kf34", Extended(103)},
    KeyCapability{"kf35", Extended(137)},
    KeyCapability{"kf36", Extended(138)},
};

// xterm and VTE in both cursor-key modes, the Linux console, rxvt (ESC[7~/ESC[8~ for Home/End,
// ESC O d/c for Ctrl+Left/Right) and the plain VT100 arrows.
constexpr std::array kExtraSequences = {
    KeySequence{"\033[1;5D", key::kCtrlLeft}, KeySequence{"\033[1;5C", key::kCtrlRight},
    KeySequence{"\033Od", key::kCtrlLeft},    KeySequence{"\033Oc", key::kCtrlRight},
    KeySequence{"\033[1~", key::kHome},       KeySequence{"\033[4~", key::kEnd},
    KeySequence{"\033[7~", key::kHome},       KeySequence{"\033[8~", key::kEnd},
    KeySequence{"\033[H", key::kHome},        KeySequence{"\033[F", key::kEnd},
    KeySequence{"\033OH", key::kHome},        KeySequence{"\033OF", key::kEnd},
    KeySequence{"\033[2~", key::kInsert},     KeySequence{"\033[3~", key::kDelete},
    KeySequence{"\033[5~", key::kPageUp},     KeySequence{"\033[6~", key::kPageDown},
    KeySequence{"\033[A", key::kUp},          KeySequence{"\033[B", key::kDown},
    KeySequence{"\033[C", key::kRight},       KeySequence{"\033[D", key::kLeft},
    KeySequence{"\033OA", key::kUp},          KeySequence{"\033OB", key::kDown},
    KeySequence{"\033OC", key::kRight},       KeySequence{"\033OD", key::kLeft},
};

constexpr char32_t kDelete = 127;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kFirstAfterC1 = 0xA0;  // U+0080-U+009F are the C1 control characters
// mbrtowc's answers for bytes that begin a character without ending it, and for bytes that are
// none.
constexpr std::size_t kIncompleteCharacter = static_cast<std::size_t>(-2);
constexpr std::size_t kInvalidCharacter = static_cast<std::size_t>(-1);

}  // namespace

std::span<const KeyCapability> KeyCapabilities() { return kCapabilities; }

std::span<const KeySequence> ExtraKeySequences() { return kExtraSequences; }

int PcKeyOfCharacter(char32_t ch) {
  if (ch == kDelete) return key::kBackspace;  // most terminals send DEL for Backspace
  if (ch == kLineFeed) return key::kEnter;    // tmux sends it for the keypad's Enter
  if (ch < kDelete) return static_cast<int>(ch);
  if (ch < kFirstAfterC1) return key::kNone;
  const int code = UnicodeToCp437(ch);
  return code < 0 ? key::kNoCharacter : code;
}

int WithConsoleShift(int key, int shift_state) {
  if ((shift_state & kConsoleCtrlBit) == 0) return key;
  switch (key) {
    case key::kLeft: return key::kCtrlLeft;
    case key::kRight: return key::kCtrlRight;
    case key::kHome: return kCtrlHome;
    case key::kEnd: return kCtrlEnd;
    case key::kPageUp: return kCtrlPageUp;
    case key::kPageDown: return kCtrlPageDown;
    case key::kUp: return kCtrlUp;
    case key::kDown: return kCtrlDown;
    default: return key;
  }
}

void KeySequences::Add(std::string_view bytes, int key) {
  if (bytes.empty()) return;
  const bool known = std::any_of(sequences_.begin(), sequences_.end(),
                                 [&](const auto& sequence) { return sequence.first == bytes; });
  if (!known) sequences_.emplace_back(std::string(bytes), key);
}

std::pair<int, std::size_t> KeySequences::LongestAtStart(std::string_view bytes) const {
  std::pair<int, std::size_t> longest{key::kNone, 0};
  for (const auto& [sequence, key] : sequences_) {
    if (sequence.size() > longest.second && bytes.starts_with(sequence)) {
      longest = {key, sequence.size()};
    }
  }
  return longest;
}

bool KeySequences::BeginsLonger(std::string_view bytes) const {
  return std::any_of(sequences_.begin(), sequences_.end(), [&](const auto& sequence) {
    return sequence.first.size() > bytes.size() && sequence.first.starts_with(bytes);
  });
}

std::optional<DecodedKey> DecodeKey(const KeySequences& sequences, std::string_view pending,
                                    bool more_may_come) {
  if (more_may_come && sequences.BeginsLonger(pending)) return std::nullopt;
  const auto [key, length] = sequences.LongestAtStart(pending);
  if (length > 0) return DecodedKey{key, length, true};
  std::mbstate_t state{};
  wchar_t ch = 0;
  const std::size_t used = std::mbrtowc(&ch, pending.data(), pending.size(), &state);
  if (used == kIncompleteCharacter) {
    if (more_may_come) return std::nullopt;
    return DecodedKey{key::kNone, pending.size(), false};  // cut short: nothing more came
  }
  if (used == kInvalidCharacter) return DecodedKey{key::kNone, 1, false};
  // A NUL byte is a character of length 0 to mbrtowc, and dropped like other keys without a code.
  return DecodedKey{PcKeyOfCharacter(static_cast<char32_t>(ch)), std::max<std::size_t>(used, 1),
                    false};
}

}  // namespace tabulon
