// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/random.h"

namespace toolkit {

// Supplies whole numbers either from a Mersenne Twister engine, uniformly below n, or from a
// scripted list replayed in a cycle.
std::int32_t SystemRandom::Random(std::int32_t n) {
  if (n < 1) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
}

std::int32_t ScriptedRandom::Random(std::int32_t n) {
  requests_.push_back(n);
  if (numbers_.empty()) return 0;
  if (next_ >= numbers_.size()) next_ = 0;
  return numbers_[next_++];
}

}  // namespace toolkit
