// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the next of a few marker bytes (the line ends, say) in a long text, 64 bytes at a time:
// a mask of a block's markers costs a few instructions, where a search per line costs a call and
// a guess at the line's length.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace formats {

// Finds the bytes `kMarkers` in a text, front to back.
template <char... kMarkers>
class ByteFinder {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  // REQUIRES: `text` outlives the finder.
  explicit ByteFinder(std::string_view text) : text_(text), mask_(MarkerMask(0)) {}

  // Where the first marker at or after position `from` is, or npos when there is none.
  // REQUIRES: `from` is not before the `from` of an earlier call.
  std::size_t Next(std::size_t from) {
    for (;;) {
      if (from >= block_ && from - block_ < kBlock) {
        if (const std::uint64_t found = mask_ & (~std::uint64_t{0} << (from - block_))) {
          return block_ + static_cast<std::size_t>(std::countr_zero(found));
        }
        from = block_ + kBlock;
      }
      if (from >= text_.size()) return npos;
      block_ = from / kBlock * kBlock;
      mask_ = MarkerMask(block_);
    }
  }

 private:
  static constexpr std::size_t kBlock = 64;

  static constexpr bool IsMarker(char byte) { return ((byte == kMarkers) || ...); }

  // Bit i stands for byte `block` + i of the text; the bytes past its end are no markers.
  std::uint64_t MarkerMask(std::size_t block) const {
    const char* const bytes = text_.data() + block;
    std::uint64_t mask = 0;
    if (text_.size() - block < kBlock) {
      for (std::size_t i = 0; block + i < text_.size(); ++i) {
        mask |= std::uint64_t{IsMarker(bytes[i])} << i;
      }
      return mask;
    }
#if defined(__SSE2__)
    for (std::size_t i = 0; i < kBlock; i += 16) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      __m128i markers = _mm_setzero_si128();
      ((markers = _mm_or_si128(markers, _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(kMarkers)))), ...);
      mask |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(markers))} << i;
    }
#else
    for (std::size_t i = 0; i < kBlock; ++i) mask |= std::uint64_t{IsMarker(bytes[i])} << i;
#endif
    return mask;
  }

  std::string_view text_;
  std::size_t block_ = 0;  // where the block of the mask starts
  std::uint64_t mask_;
};

}  // namespace formats
