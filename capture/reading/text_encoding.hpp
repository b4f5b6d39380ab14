// The character sets a statistics file comes in: UTF-8 as published, or Windows-1252 when a
// spreadsheet has saved it as its "CSV". A file is taken as UTF-8 unless its bytes cannot be.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::capture {

// Tells, piece by piece, whether a stream of bytes is UTF-8: overlong forms, surrogates, code
// points beyond U+10FFFF and a sequence cut short are not. Pieces may split a sequence.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // True while every byte fed so far can be UTF-8; a sequence still open counts as good.
  bool GoodSoFar() const { return good_; }
  // True when the bytes fed are UTF-8 text as a whole, none left open.
  bool Whole() const { return good_ && pending_ == 0; }

 private:
  void TakeLead(unsigned char byte);

  bool good_ = true;
  int pending_ = 0;  // continuation bytes still expected
  // The range the next continuation byte must lie in: narrower after E0, ED, F0 and F4.
  unsigned char lowest_ = 0x80;
  unsigned char highest_ = 0xBF;
};

// Windows-1252 text as UTF-8. The five codes the code page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace tabulon::capture
