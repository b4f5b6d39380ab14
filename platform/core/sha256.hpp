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

// How the blocks are hashed: with the processor's SHA instructions where it has them (some ten
// times faster: a large download file is hashed before every update), or by the portable code.
// Both give the same digest; tests compare them.
enum class Sha256Engine { kFastest, kPortable };

class Sha256 {
 public:
  explicit Sha256(Sha256Engine engine = Sha256Engine::kFastest);
  void Add(std::span<const std::uint8_t> bytes);
  void Add(std::string_view bytes);
  // The digest as 64 lower-case hexadecimal digits. Ends the hash: add nothing afterwards.
  std::string HexDigest();

 private:
  void Compress(const std::uint8_t* blocks, std::size_t count);

  bool use_sha_instructions_;
  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// The hex digest of `bytes` in one call.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace tabulon
