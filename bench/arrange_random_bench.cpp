// SPDX-License-Identifier: GPL-3.0-or-later
// ArrangeRandom drawing 10,000 questions, each with a random answer order, from a table of
// 10,000 records: the time and the number of Random calls, against the time of the same number
// of bare Random calls (the limit). The check for a record already drawn is a lookup, not a scan
// of the plan, so the drawing stays close to the cost of the random numbers themselves. The
// reading of the table's active records, also part of ArrangeRandom, is shown apart.
//
// Usage: arrange_random_bench
#include <algorithm>
#include <cstdio>

#include "logic_bench_window.h"
#include "toolkit/clock.h"
#include "toolkit/random.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kRounds = 5;

// Counts the calls it passes on.
class CountingRandom : public toolkit::RandomSource {
 public:
  void Seed(std::uint32_t seed) override { random_.Seed(seed); }
  std::int32_t Random(std::int32_t n) override {
    ++calls_;
    return random_.Random(n);
  }
  std::int64_t calls() const { return calls_; }
  void Reset() { calls_ = 0; }

 private:
  toolkit::SystemRandom random_;
  std::int64_t calls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  logic_bench::BenchApplication application(argc, argv);

  std::vector<bankwriter::Question> questions(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    questions[r].text = "Question " + std::to_string(r + 1);
    for (std::size_t a = 0; a < 4; ++a) {
      questions[r].answers[a] = "Answer " + std::to_string(a + 1);
      questions[r].correct[a] = a == 0;
    }
  }
  const logic_bench::DataFolder folder({true, true, kRecords}, questions);
  toolkit::SystemClock clock;
  CountingRandom random;
  auto form = logic_bench::OpenWindow({&clock, &random, {}});

  double best_arrange = 1e300;
  double best_bare = 1e300;
  double best_scan = 1e300;
  std::int64_t draws = 0;
  for (int round = 0; round < kRounds; ++round) {
    random.Reset();
    auto start = logic_bench::Clock::now();
    form->ArrangeRandom();
    best_arrange = std::min(best_arrange, logic_bench::MillisecondsSince(start));
    draws = random.calls();

    // The limit: the same number of Random calls, over the same ranges, with nothing else.
    toolkit::SystemRandom bare;
    bare.Seed(static_cast<std::uint32_t>(round));
    std::int64_t sink = 0;
    start = logic_bench::Clock::now();
    for (std::int64_t i = 0; i < draws; ++i)
      sink += bare.Random(i < draws - kRecords ? kRecords + 1 : 25);
    best_bare = std::min(best_bare, logic_bench::MillisecondsSince(start));
    if (sink == -1) std::puts("");

    // Part of ArrangeRandom: the list of active records, read from the table file.
    start = logic_bench::Clock::now();
    const std::size_t active = form->Dbf1.ActiveRecordNumbers().size();
    best_scan = std::min(best_scan, logic_bench::MillisecondsSince(start));
    if (active != kRecords) return 1;
  }
  std::printf("ArrangeRandom, %d questions of %d records, random answer orders\n", kRecords,
              kRecords);
  std::printf("  Random calls:          %lld (%.2f per question)\n", static_cast<long long>(draws),
              static_cast<double>(draws) / kRecords);
  std::printf("  ArrangeRandom:         %.2f ms (best of %d)\n", best_arrange, kRounds);
  std::printf("  of which active records: %.2f ms\n", best_scan);
  std::printf("  bare Random calls:     %.2f ms (limit)\n", best_bare);
  std::printf("  ratio:                 %.2f (drawing alone: %.2f)\n", best_arrange / best_bare,
              (best_arrange - best_scan) / best_bare);
  return 0;
}
