// SPDX-License-Identifier: GPL-3.0-or-later
// Uniform pseudo-random whole numbers; injectable for tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace toolkit {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // A uniformly distributed number from 0 to n - 1; 0 when n < 1.
  virtual std::int32_t Random(std::int32_t n) = 0;
};

// std::mt19937 behind the runtime's Random.
class SystemRandom : public RandomSource {
 public:
  void Seed(std::uint32_t seed) override { engine_.seed(seed); }
  std::int32_t Random(std::int32_t n) override;

 private:
  std::mt19937 engine_;
};

// Returns the given numbers in turn, starting again from the first when they run out; records
// every seed and every n asked for.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<std::int32_t> numbers) : numbers_(std::move(numbers)) {}
  void Seed(std::uint32_t seed) override { seeds_.push_back(seed); }
  std::int32_t Random(std::int32_t n) override;

  const std::vector<std::uint32_t>& Seeds() const { return seeds_; }
  const std::vector<std::int32_t>& Requests() const { return requests_; }

 private:
  std::vector<std::int32_t> numbers_;
  std::size_t next_ = 0;
  std::vector<std::uint32_t> seeds_;
  std::vector<std::int32_t> requests_;
};

}  // namespace toolkit
