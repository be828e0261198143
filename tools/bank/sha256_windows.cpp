// SHA-256 from Windows' cryptography API (CNG), for the build without Qt.
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "bank/sha256.h"

namespace bank {
namespace {

// The algorithm provider and the hash object, closed when they go.
struct Hashing {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  Hashing() = default;
  Hashing(const Hashing&) = delete;
  Hashing& operator=(const Hashing&) = delete;
  ~Hashing() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

void Check(NTSTATUS status) {
  // CNG fails only when the system lacks SHA-256 or memory: nothing a teacher can act on.
  if (status < 0) throw std::runtime_error("the system cannot compute SHA-256 digests");
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  Hashing hashing;
  Check(BCryptOpenAlgorithmProvider(&hashing.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
  Check(BCryptCreateHash(hashing.algorithm, &hashing.hash, nullptr, 0, nullptr, 0, 0));
  // BCryptHashData takes at most 4 GB a call.
  constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kMaxPiece) {
    const std::size_t piece = std::min(kMaxPiece, bytes.size() - at);
    auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + at));  // not written
    Check(BCryptHashData(hashing.hash, data, static_cast<ULONG>(piece), 0));
  }
  std::array<UCHAR, 32> digest;
  Check(BCryptFinishHash(hashing.hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const UCHAR byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

}  // namespace bank
