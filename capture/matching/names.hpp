// Player names as the two sides write them: the statistics file in UTF-8 with its accents and
// suffixes, the league's records in code page 437 as the commissioner typed them. Both are
// brought to forms that compare equal when a person would call them the same name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon::capture {

// A name in the forms it is compared in, strictest first. `exact` keeps everything a person
// writes but letter case and spacing, a suffix included, so "Michael Carter" and "Michael
// Carter II" are two names. The others are folded: letters without accents, upper case;
// punctuation dropped (D'Andre is DANDRE, A.J. is AJ); a generational suffix (Jr., Sr., II, III,
// IV) after at least two other words dropped.
struct NameForms {
  std::string exact;         // UTF-8: "Amon-Ra St. Brown" is AMON-RA ST. BROWN
  std::string full;          // every word, joined: AMONRASTBROWN
  std::string first_last;    // first and last word only, so middle names and initials drop out
  std::string initial_last;  // the first word's initial and the last word: A BROWN
  std::size_t words = 0;
};

NameForms Utf8NameForms(std::string_view utf8);
NameForms Cp437NameForms(std::string_view cp437);

// The short form of a name the statistics files also carry, an initial, a full stop and the
// last name ("J.Allen", "A.St. Brown"): only its initial_last is filled in, the other forms
// are left empty so that no full name can equal it.
NameForms ShortNameForms(std::string_view utf8);

// A UTF-8 name in upper-case ASCII for the download file, where names are compared as upper-case
// bytes: accents stripped, letters outside the Latin alphabets, control characters and a
// trailing generational suffix dropped, punctuation kept, one blank between words.
std::string AsciiName(std::string_view utf8);

// The characters of UTF-8 text; a byte that is not part of a well-formed sequence is U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// How many single-character edits turn one text into the other, for "closest name" lists.
std::size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace tabulon::capture
