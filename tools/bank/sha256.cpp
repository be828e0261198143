/*
 * Computes a SHA-256 digest in portable code, with no outside library. Sha256Hex runs Compress
 * over the whole 64-byte blocks, then over one or two padded blocks built from the bytes left
 * over, and spells the final state in hexadecimal. The eight-word state is all that passes from
 * one block to the next, so the blocks must be compressed in message order. Words are decoded and
 * the length is stored big-endian by shifts, whatever the machine's own byte order.
 */
#include "bank/sha256.h"

#include <array>
#include <cstdint>

namespace bank {
namespace {

constexpr std::size_t kBlockSize = 64;       // bytes per compression round
constexpr std::size_t kLengthFieldSize = 8;  // big-endian bit count at the end of the padding
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
constexpr std::array<std::uint32_t, 8> kInitialState = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// count must be from 1 to 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value. The calls here pass 2 to 25.
std::uint32_t RotateRight(std::uint32_t value, int count) {
  return (value >> count) | (value << (32 - count));
}

std::uint32_t DecodeFixed32BE(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void Compress(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
  std::array<std::uint32_t, 64> schedule;
  for (std::size_t i = 0; i < 16; ++i) schedule[i] = DecodeFixed32BE(block + 4 * i);
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 = RotateRight(schedule[i - 15], 7) ^ RotateRight(schedule[i - 15], 18) ^
                             (schedule[i - 15] >> 3);
    const std::uint32_t s1 = RotateRight(schedule[i - 2], 17) ^ RotateRight(schedule[i - 2], 19) ^
                             (schedule[i - 2] >> 10);
    schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
  }
  // A copy, not references: state must keep its old values until the result of the rounds is added
  // to it below.
  auto [a, b, c, d, e, f, g, h] = state;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + kRoundConstants[i] + schedule[i];
    const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    // The order matters: each variable is passed on before it is overwritten, so e still gets the
    // old d.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> added = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) state[i] += added[i];
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  std::array<std::uint32_t, 8> state = kInitialState;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole_blocks = bytes.size() / kBlockSize;
  for (std::size_t i = 0; i < whole_blocks; ++i) Compress(state, data + i * kBlockSize);

  // The tail, a 0x80 byte, zeros, and the message length in bits fill one or two last blocks.
  std::array<unsigned char, 2 * kBlockSize> tail{};
  const std::size_t tail_size = bytes.size() % kBlockSize;
  for (std::size_t i = 0; i < tail_size; ++i) tail[i] = data[whole_blocks * kBlockSize + i];
  tail[tail_size] = 0x80;
  // The 0x80 byte and the 8-byte length must fit behind the tail: 55 bytes left over give 55 + 1 +
  // 8 = 64, one block; 56 give 65, so two blocks.
  const std::size_t padded =
      tail_size + 1 + kLengthFieldSize <= kBlockSize ? kBlockSize : 2 * kBlockSize;
  const std::uint64_t bit_count = static_cast<std::uint64_t>(bytes.size()) * 8;
  // The lowest byte goes last: a 3-byte message has 24 bits, so tail[63] becomes 0x18 and the
  // seven bytes before it 0.
  for (std::size_t i = 0; i < kLengthFieldSize; ++i) {
    tail[padded - 1 - i] = static_cast<unsigned char>(bit_count >> (8 * i));
  }
  for (std::size_t offset = 0; offset < padded; offset += kBlockSize) {
    Compress(state, tail.data() + offset);
  }

  constexpr std::string_view kHexDigits = "0123456789abcdef";
  std::string hex;
  for (std::uint32_t word : state) {
    // The high digit comes first and leading zeros stay, so each word gives exactly 8 digits.
    for (int shift = 28; shift >= 0; shift -= 4) hex += kHexDigits[(word >> shift) & 0xF];
  }
  return hex;
}

}  // namespace bank
