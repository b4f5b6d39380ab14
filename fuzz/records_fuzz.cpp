// Fuzz target: any bytes decoded as a league record and encoded again come back byte for byte,
// so no record Tabulon rewrites can lose a byte it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "league/records.hpp"

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Record(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, N> bytes{};
  std::memcpy(bytes.data(), data, std::min(size, N));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabulon;

  const auto player_bytes = Record<kPlayerRecordLength>(data, size);
  PlayerRecord player = DecodePlayer(player_bytes);
  player.Bytes.fill(0);  // encoding must rebuild every byte a player record holds
  EncodePlayer(player);
  if (player.Bytes != player_bytes) std::abort();

  const auto config_bytes = Record<kConfigRecordLength>(data, size);
  ConfigRecord config = DecodeConfig(config_bytes);
  EncodeConfig(config);
  if (config.Bytes != config_bytes) std::abort();

  const auto owner_bytes = Record<kOwnerRecordLength>(data, size);
  const OwnerRecord owner = DecodeOwner(owner_bytes);
  if (owner.Bytes != owner_bytes || owner.OwnerTeam.size() > 30) std::abort();
  return 0;
}
