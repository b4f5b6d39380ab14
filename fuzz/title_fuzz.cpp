// Fuzz target: any bytes as the title picture file. The decoder takes a picture only when the
// header places it inside the screen buffer and the file holds all of it, and every block it
// gives is one of the mode's four colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "program/title.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto blocks = tabulon::DecodeTitlePicture(std::span(data, size));
  if (!blocks) return 0;
  constexpr std::size_t kHeader = 7;
  if (size < kHeader) std::abort();
  const unsigned offset = data[3] | (data[4] << 8);
  const unsigned length = data[5] | (data[6] << 8);
  if (offset + length > 16384 || size < kHeader + length) std::abort();
  for (const std::uint8_t block : *blocks) {
    if (block > 3) std::abort();
  }
  return 0;
}
