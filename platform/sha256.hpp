// SHA-256, for the content hashes the league journal keeps of download files and of its copies
// of league files: a copy whose bytes no longer hash to what was recorded is never restored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tabulon {

class Sha256 {
 public:
  Sha256();
  void Add(std::span<const std::uint8_t> bytes);
  void Add(std::string_view bytes);
  // The digest as 64 lower-case hexadecimal digits. Ends the hash: add nothing afterwards.
  std::string HexDigest();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// The hex digest of `bytes` in one call.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tabulon
