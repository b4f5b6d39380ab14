// SHA-256 as FIPS 180-4 gives it: 64-byte blocks, big-endian words, 64 rounds; with the
// processor's SHA instructions where it has them.
#include "platform/core/sha256.hpp"

#include <bit>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace tabulon {
namespace {

// The 64 round constants of the standard, used one per round; the SHA-instruction path loads them
// four at a time, so they must stay in round order and contiguous.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The standard's starting hash value; the digest prints these eight words, as changed by the
// blocks, in this order.
constexpr std::array<std::uint32_t, 8> kInitialState = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

std::uint32_t BigEndianWord(const std::uint8_t* p) {
  // Most significant byte first: bytes 01 02 03 04 give 0x01020304.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// One block by the book.
void CompressPortable(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
  // The schedule's first 16 words are the block itself; each later one mixes words t-2, t-7, t-15
  // and t-16.
  std::array<std::uint32_t, 64> w{};
  for (std::size_t t = 0; t < 16; ++t) w[t] = BigEndianWord(block + 4 * t);
  for (std::size_t t = 16; t < 64; ++t) {
    const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  // The rounds work on copies; state is changed only once all 64 are done, by adding the copies
  // in.
  auto [a, b, c, d, e, f, g, h] = state;
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    // Takes each bit from f where e has a 1, and from g where it has a 0.
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choose + kRoundConstants[t] + w[t];
    const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
  // Unsigned additions wrap modulo 2^32, as the standard requires.
  for (std::size_t i = 0; i < state.size(); ++i) state[i] += add[i];
}

#if defined(__x86_64__)

bool HasShaInstructions() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // A zero return means the processor does not answer that CPUID leaf. All three features are
  // needed, because the code below also uses byte shuffles and blends.
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool sha = (ebx & (1u << 29)) != 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool ssse3 = (ecx & (1u << 9)) != 0;
  const bool sse41 = (ecx & (1u << 19)) != 0;
  return sha && ssse3 && sse41;
}

// The blocks with the SHA extensions: two rounds per instruction, the message schedule four
// words at a time. The state is kept as the instructions want it, ABEF and CDGH.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithShaInstructions(
    std::array<std::uint32_t, 8>& state, const std::uint8_t* blocks, std::size_t count) {
  // Reverses the bytes within each 32-bit lane, so the little-endian loads yield the big-endian
  // words of the message.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // state_ holds a to h in order, so this load has a in its lowest lane and d in its highest.
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data()));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; count > 0; --count, blocks += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i message[4];
    for (std::size_t i = 0; i < 4; ++i) {
      message[i] = _mm_shuffle_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byte_swap);
    }
    for (std::size_t i = 0; i < 16; ++i) {
      // Rounds 4i to 4i + 3, on words 4i to 4i + 3 of the schedule.
      __m128i words =
          _mm_add_epi32(message[i % 4],
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * i])));
      // Each instruction runs two rounds, on the low two words of `words`; the shuffle then moves
      // the upper two words down for the next two.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
      words = _mm_shuffle_epi32(words, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
      // Groups 12 to 15 use words 48 to 63, which are already computed, so no further words are
      // made.
      if (i < 12) {
        // Words 4i + 16 to 4i + 19, in the place of the four just used.
        __m128i next = _mm_sha256msg1_epu32(message[i % 4], message[(i + 1) % 4]);
        // The align takes words t-7 to t-4 across two message registers.
        next = _mm_add_epi32(next, _mm_alignr_epi8(message[(i + 3) % 4], message[(i + 2) % 4], 4));
        message[i % 4] = _mm_sha256msg2_epu32(next, message[(i + 3) % 4]);
      }
    }
    // The block's result is added into the state from before it.
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  // The lanes are rearranged back into a to h order, the layout state_ has between calls and that
  // HexDigest reads.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), hgfe);
}

#else

bool HasShaInstructions() { return false; }
void CompressWithShaInstructions(std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t) {}

#endif

// Whether this processor has them: asked once, the same for the whole run.
bool ShaInstructionsHere() {
  // A function-local static is initialised once, even with several threads.
  static const bool kHere = HasShaInstructions();
  return kHere;
}

}  // namespace

// kPortable never uses the instructions; kFastest uses them only where the processor has them.
Sha256::Sha256(Sha256Engine engine)
    : use_sha_instructions_(engine == Sha256Engine::kFastest && ShaInstructionsHere()),
      state_(kInitialState) {}

void Sha256::Add(std::string_view bytes) {
  Add(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void Sha256::Add(std::span<const std::uint8_t> bytes) {
  total_bytes_ += bytes.size();
  std::size_t i = 0;
  if (block_used_ > 0) {
    while (i < bytes.size() && block_used_ < block_.size()) block_[block_used_++] = bytes[i++];
    if (block_used_ < block_.size()) return;
    Compress(block_.data(), 1);
    block_used_ = 0;
  }
  // Whole blocks are hashed straight from the caller's bytes, without copying. For example, with
  // 10 bytes buffered and 100 added, 54 complete the block, no whole block follows, and 46 are
  // kept.
  const std::size_t whole = (bytes.size() - i) / block_.size();
  Compress(bytes.data() + i, whole);
  i += whole * block_.size();
  while (i < bytes.size()) block_[block_used_++] = bytes[i++];
}

std::string Sha256::HexDigest() {
  const std::uint64_t bit_length = total_bytes_ * 8;
  // The single 1 bit that begins the padding.
  block_[block_used_++] = 0x80;
  // The length needs bytes 56 to 63. For example, 60 bytes held become 61 with the marker, so that
  // block is zero-filled and hashed, and the length goes in a fresh block of zeros.
  if (block_used_ > 56) {
    while (block_used_ < block_.size()) block_[block_used_++] = 0;
    Compress(block_.data(), 1);
    block_used_ = 0;
  }
  while (block_used_ < 56) block_[block_used_++] = 0;
  // The message length in bits, as 8 bytes, most significant first.
  for (int shift = 56; shift >= 0; shift -= 8) {
    block_[block_used_++] = static_cast<std::uint8_t>(bit_length >> shift);
  }
  Compress(block_.data(), 1);
  block_used_ = 0;

  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t word : state_) {
    // Eight digits per word, high nibble first.
    for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(kHex[(word >> shift) & 0xF]);
  }
  return hex;
}

void Sha256::Compress(const std::uint8_t* blocks, std::size_t count) {
  if (use_sha_instructions_) {
    // Both engines update state_ identically, so either can process any block.
    CompressWithShaInstructions(state_, blocks, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) CompressPortable(state_, blocks + 64 * i);
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  Sha256 hash;
  hash.Add(bytes);
  return hash.HexDigest();
}

}  // namespace tabulon
