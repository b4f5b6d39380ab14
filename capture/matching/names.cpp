// Folding names from either character set to comparable forms.
#include "capture/matching/names.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/cp437.hpp"
#include "platform/core/text.hpp"

namespace tabulon::capture {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+00C0 to U+00FF: each letter without its accent; the two signs in the range fold to nothing.
constexpr std::array<std::string_view, 64> kLatin1 = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // C0
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",  // D0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // E0
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y",   // F0
};

// U+0100 to U+017F, one letter each; '?' marks the ligatures IJ and OE.
constexpr std::string_view kLatinExtendedA =
    "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIII??JJKKKLLLLLLLLLLNNNNNNNNNOOOOOO??"
    "RRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";
static_assert(kLatinExtendedA.size() == 0x80);

constexpr std::array<std::string_view, 5> kSuffixes = {"JR", "SR", "II", "III", "IV"};

bool IsSpace(char32_t ch) { return ch == ' ' || ch == '\t' || ch == 0xA0; }

// A character as upper-case ASCII letters or digits; empty for punctuation and anything else.
std::string_view Folded(char32_t ch) {
  static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view kDigits = "0123456789";
  if (ch >= 'A' && ch <= 'Z') return kUpper.substr(ch - 'A', 1);
  if (ch >= 'a' && ch <= 'z') return kUpper.substr(ch - 'a', 1);
  if (ch >= '0' && ch <= '9') return kDigits.substr(ch - '0', 1);
  if (ch >= 0xC0 && ch <= 0xFF) return kLatin1[ch - 0xC0];
  if (ch >= 0x100 && ch <= 0x17F) {
    if (ch == 0x132 || ch == 0x133) return "IJ";
    if (ch == 0x152 || ch == 0x153) return "OE";
    return kLatinExtendedA.substr(ch - 0x100, 1);
  }
  if (ch == 0x1E9E) return "SS";
  return {};
}

std::u32string DecodeCp437(std::string_view text) {
  std::u32string out;
  for (const char c : text) out.push_back(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

bool IsSuffix(std::string_view folded_word) {
  return std::find(kSuffixes.begin(), kSuffixes.end(), folded_word) != kSuffixes.end();
}

// The name's words folded, empty words dropped, a trailing suffix dropped.
std::vector<std::string> FoldedWords(std::u32string_view name) {
  std::vector<std::string> words(1);
  for (const char32_t ch : name) {
    if (IsSpace(ch)) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += Folded(ch);
    }
  }
  if (words.back().empty()) words.pop_back();
  if (words.size() >= 3 && IsSuffix(words.back())) words.pop_back();
  return words;
}

// Letter case and spacing set aside, nothing else: blanks run together and a-z and the
// accented small letters of Latin-1 upper-cased.
std::string ExactForm(std::u32string_view name) {
  std::string exact;
  bool blank = false;
  for (const char32_t ch : name) {
    if (IsSpace(ch)) {
      blank = !exact.empty();
      continue;
    }
    if (blank) exact += ' ';
    blank = false;
    char32_t upper = ch;
    if ((ch >= 'a' && ch <= 'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) upper = ch - 0x20;
    AppendUtf8(exact, upper);
  }
  return exact;
}

std::string InitialAndLast(const std::vector<std::string>& words) {
  if (words.size() < 2 || words.front().empty()) return "";
  return words.front().substr(0, 1) + " " + words.back();
}

NameForms FormsOf(std::u32string_view name) {
  const std::vector<std::string> words = FoldedWords(name);
  NameForms forms;
  forms.exact = ExactForm(name);
  forms.words = words.size();
  for (const std::string& word : words) forms.full += word;
  if (!words.empty()) forms.first_last = words.front() + " " + words.back();
  forms.initial_last = InitialAndLast(words);
  return forms;
}

// The character that begins at utf8[at], and `at` moved past it; a byte that begins none, or a
// sequence cut short or too long for its character, reads as U+FFFD.
char32_t NextCharacter(std::string_view utf8, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  std::size_t extra = 0;
  char32_t ch = lead;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return ch;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, ch = lead & 0x07u, least = 0x10000;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, ch = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    extra = 1, ch = lead & 0x1Fu, least = 0x80;
  } else {
    ++at;
    return kReplacement;
  }
  std::size_t taken = 1;
  while (taken <= extra && at + taken < utf8.size() &&
         (static_cast<unsigned char>(utf8[at + taken]) & 0xC0) == 0x80) {
    ch = (ch << 6) | (static_cast<unsigned char>(utf8[at + taken]) & 0x3Fu);
    ++taken;
  }
  at += taken;
  const bool whole = taken == extra + 1;
  const bool valid = whole && ch >= least && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
  return valid ? ch : kReplacement;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  for (std::size_t at = 0; at < utf8.size();) out.push_back(NextCharacter(utf8, at));
  return out;
}

NameForms Utf8NameForms(std::string_view utf8) { return FormsOf(DecodeUtf8(utf8)); }

NameForms Cp437NameForms(std::string_view cp437) { return FormsOf(DecodeCp437(cp437)); }

NameForms ShortNameForms(std::string_view utf8) {
  const std::u32string name = DecodeUtf8(utf8);
  const std::size_t stop = name.find(U'.');
  NameForms forms;
  if (stop == std::u32string::npos) return forms;
  const std::vector<std::string> initial = FoldedWords(std::u32string_view(name).substr(0, stop));
  std::vector<std::string> last = FoldedWords(std::u32string_view(name).substr(stop + 1));
  if (last.size() >= 2 && IsSuffix(last.back())) last.pop_back();
  if (initial.size() != 1 || last.empty()) return forms;
  forms.initial_last = InitialAndLast({initial.front(), last.back()});
  return forms;
}

std::string AsciiName(std::string_view utf8) {
  std::string name;
  std::size_t words = 0;
  std::size_t last_word = 0;  // where the last word begins in `name`
  bool in_word = false;       // the word being read has text
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t ch = NextCharacter(utf8, at);
    if (IsSpace(ch)) {
      in_word = false;
      continue;
    }
    const char ascii = static_cast<char>(ch);
    const std::string_view text = ch > ' ' && ch < 0x7F ? std::string_view(&ascii, 1) : Folded(ch);
    if (text.empty()) continue;  // a character dropped does not begin a word
    if (!in_word) {
      if (!name.empty()) name += ' ';
      last_word = name.size();
      ++words;
      in_word = true;
    }
    for (const char c : text) name += AsciiUpper(c);
  }
  if (words >= 3) {
    std::string folded;
    for (const char c : std::string_view(name).substr(last_word)) {
      folded += Folded(static_cast<unsigned char>(c));
    }
    if (IsSuffix(folded)) name.resize(last_word - 1);
  }
  return name;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace tabulon::capture
