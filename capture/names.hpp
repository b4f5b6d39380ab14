// Player names as the two sides write them: the statistics file in UTF-8 with its accents and
// suffixes, the league's records in code page 437 as the commissioner typed them. Both are
// brought to forms that compare equal when a person would call them the same name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon::capture {

// A name folded for comparison: letters without accents, upper case; punctuation dropped
// (D'Andre is DANDRE, A.J. is AJ); a generational suffix (Jr., Sr., II, III, IV) after at least
// two other words dropped.
struct NameForms {
  std::string full;        // every word, joined: "Amon-Ra St. Brown" is AMONRASTBROWN
  std::string first_last;  // first and last word only, so middle names and initials drop out
  std::size_t words = 0;
};

NameForms Utf8NameForms(std::string_view utf8);
NameForms Cp437NameForms(std::string_view cp437);

// A UTF-8 name in upper-case ASCII for the download file, where names are compared as upper-case
// bytes: accents stripped, letters outside the Latin alphabets, control characters and a
// trailing generational suffix dropped, punctuation kept, one blank between words.
std::string AsciiName(std::string_view utf8);

// How many single-character edits turn one text into the other, for "closest name" lists.
std::size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace tabulon::capture
