#include "bank/stats_tally.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/results_log_block.h"
#include "formats/text.h"

namespace bank {
namespace {

// A grade is written with one decimal: the scale fits when its grade is within half a tenth.
constexpr double kGradeTolerance = 0.05 + 1e-9;

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Tells most answers of a question apart without comparing their texts: the text's size (its
// low 23 bits), its first byte and the flag. Equal texts of equal flags have equal keys; the
// texts decide among the answers of a key.
std::uint32_t AnswerKey(std::string_view text, bool correct) {
  const auto first = text.empty() ? 0u : static_cast<unsigned char>(text.front());
  return static_cast<std::uint32_t>(text.size()) << 9 | first << 1 | (correct ? 1u : 0u);
}

// The positions among the four keys at `keys` of those equal to `key`, as bits, found without a
// branch: the boxes of a shuffled question meet their answers in any order.
std::uint32_t KeysAmongFour(const std::uint32_t* keys, std::uint32_t key) {
#if defined(__SSE2__)
  const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys));
  const __m128i equal = _mm_cmpeq_epi32(four, _mm_set1_epi32(static_cast<int>(key)));
  return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
#else
  return static_cast<std::uint32_t>(keys[0] == key) |
         static_cast<std::uint32_t>(keys[1] == key) << 1 |
         static_cast<std::uint32_t>(keys[2] == key) << 2 |
         static_cast<std::uint32_t>(keys[3] == key) << 3;
#endif
}

// The first answer of the candidates (bits by position) whose text is `text`; null when none is.
// The texts go to the library's memcmp: a compare of our own, branching on sizes that vary from
// box to box, measured slower for its mispredicted branches than the call. (Declared inline as
// it runs for every box: GCC would call it otherwise.)
inline AnswerTally* FirstWithText(std::vector<AnswerTally>& answers, std::uint32_t candidates,
                                  std::string_view text) {
  for (; candidates != 0; candidates &= candidates - 1) {
    AnswerTally& answer = answers[static_cast<std::size_t>(std::countr_zero(candidates))];
    if (answer.text == text) return &answer;
  }
  return nullptr;
}

// The ticks follow no pattern from box to box: counted without a branch, which would be
// mispredicted about every other time.
void CountBox(AnswerTally& answer, const ReportBox& box) {
  ++answer.shown;
  answer.ticked += box.ticked ? 1 : 0;
}

// Counts the boxes of a question whose four boxes show four of the answers met before, in any
// order: the common case, with no lookup one box at a time and no answer added. False, with
// nothing counted, when a box shows another answer.
bool CountKnownBoxes(QuestionTally& tally, const ReportQuestion& question) {
  static_assert(kMaxAnswerVariants >= 4);
  if (tally.answers.size() < 4) return false;
  // An answer among the first four is the one the lookup of a single box finds as well: the first
  // answer of that key and text.
  std::array<AnswerTally*, 4> shown;
  for (std::size_t b = 0; b < 4; ++b) {
    const ReportBox& box = question.boxes[b];
    const std::uint32_t candidates =
        KeysAmongFour(tally.answer_keys.data(), AnswerKey(box.text, box.correct));
    shown[b] = FirstWithText(tally.answers, candidates, box.text);
    if (shown[b] == nullptr) return false;
  }
  for (std::size_t b = 0; b < 4; ++b) CountBox(*shown[b], question.boxes[b]);
  return true;
}

std::uint8_t FittingScales(double grade, double share) {
  std::uint8_t scales = 0;
  const std::uint8_t bits[] = {kScale5, kScale10, kScale100};
  for (std::size_t i = 0; i < std::size(kScaleMaxima); ++i) {
    if (std::abs(grade - kScaleMaxima[i] * share) <= kGradeTolerance) scales |= bits[i];
  }
  return scales;
}

}  // namespace

std::string CalendarDate::Iso() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = formats::ParseNumber<int>(text.substr(0, 4));
  const auto month = formats::ParseNumber<int>(text.substr(5, 2));
  const auto day = formats::ParseNumber<int>(text.substr(8, 2));
  if (!year || !month || !day || !IsValidDate(*year, *month, *day)) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

std::optional<CalendarDate> ParseResultDate(std::string_view text) {
  const auto date = formats::results_log::ParseDateText(text);
  if (!date || !IsValidDate(date->year, date->month, date->day)) return std::nullopt;
  return CalendarDate{date->year, date->month, date->day};
}

std::optional<TestResult> ParseTestResult(const formats::results_log::SummaryValues& summary) {
  const auto possible = formats::ParseNumber<std::int64_t>(summary.possible_boxes);
  const auto matched = formats::ParseNumber<std::int64_t>(summary.correct_boxes);
  const auto fully = formats::ParseNumber<std::int64_t>(summary.fully_correct);
  const auto box = formats::ParseNumber<double>(summary.box_percent);
  const auto full = formats::ParseNumber<double>(summary.full_percent);
  const auto middle = formats::ParseNumber<double>(summary.middle_percent);
  const auto grade = formats::ParseNumber<double>(summary.grade);
  if (!possible || !matched || !fully || !box || !full || !middle || !grade) return std::nullopt;
  if (*possible < 4 || *possible % 4 != 0 || *matched < 0 || *matched > *possible || *fully < 0 ||
      *fully > *possible / 4 || *grade < 0) {
    return std::nullopt;
  }
  TestResult test;
  test.question_count = *possible / 4;
  test.matched_boxes = *matched;
  test.fully_correct = *fully;
  test.box_percent = *box;
  test.full_percent = *full;
  test.middle_percent = *middle;
  test.grade = *grade;
  const double share = (static_cast<double>(*matched) / static_cast<double>(*possible) +
                        static_cast<double>(*fully) / static_cast<double>(test.question_count)) /
                       2.0;
  test.scales = FittingScales(*grade, share);
  test.seconds = formats::results_log::ParseElapsedText(summary.time);
  test.date = ParseResultDate(summary.date);
  return test;
}

void ScorePairs::Add(double question, double rest) {
  ++count;
  const double n = static_cast<double>(count);
  const double delta_question = question - mean_question;
  const double delta_rest = rest - mean_rest;
  mean_question += delta_question / n;
  mean_rest += delta_rest / n;
  squares_question += delta_question * (question - mean_question);
  squares_rest += delta_rest * (rest - mean_rest);
  products += delta_question * (rest - mean_rest);
}

// Declared inline as it runs for every question of every report: GCC would call it otherwise.
inline QuestionTally& BankTally::Question(std::int32_t record_no, std::string_view text) {
  const auto record = static_cast<std::size_t>(record_no);
  // A record met before, and in the table: one look.
  std::size_t index =
      record < question_by_record_.size() ? question_by_record_[record] : kNoQuestion;
  if (index == kNoQuestion) index = QuestionIndex(record_no, text);
  QuestionTally& tally = questions_[index];
  if (!tally.text_varies && tally.text != text) tally.text_varies = true;
  return tally;
}

std::size_t BankTally::QuestionIndex(std::int32_t record_no, std::string_view text) {
  const auto record = static_cast<std::size_t>(record_no);
  std::size_t* index = nullptr;
  if (record < kMaxIndexedRecord) {
    if (record >= question_by_record_.size()) question_by_record_.resize(record + 1, kNoQuestion);
    index = &question_by_record_[record];
  } else {
    index = &question_index_.try_emplace(record_no, kNoQuestion).first->second;
  }
  if (*index == kNoQuestion) {
    *index = questions_.size();
    QuestionTally& tally = questions_.emplace_back();
    tally.record_no = record_no;
    tally.text = text;
    // The four stored answers in one allocation, rather than growing one by one.
    tally.answers.reserve(4);
  }
  return *index;
}

AnswerTally* BankTally::Answer(QuestionTally& tally, std::string_view text, bool correct) {
  const std::uint32_t key = AnswerKey(text, correct);
  static_assert(kMaxAnswerVariants <= 32);
  std::uint32_t candidates = 0;
  for (std::size_t i = 0; i < tally.answers.size(); ++i) {
    candidates |= static_cast<std::uint32_t>(tally.answer_keys[i] == key) << i;
  }
  if (AnswerTally* answer = FirstWithText(tally.answers, candidates, text)) return answer;
  if (tally.answers.size() >= 4) tally.answers_vary = true;
  // The cap counts the answers met since the counts were last cleared, as a tally made anew
  // would: the ones kept from before and not met since make way.
  if (tally.answers.size() >= kMaxAnswerVariants) ForgetAnswersNotMet(tally);
  if (tally.answers.size() >= kMaxAnswerVariants) return nullptr;
  tally.answer_keys[tally.answers.size()] = key;
  return &tally.answers.emplace_back(AnswerTally{std::string(text), correct, 0, 0});
}

void BankTally::CountBoxesOneByOne(QuestionTally& tally, const ReportQuestion& question) {
  for (const ReportBox& box : question.boxes) {
    if (AnswerTally* answer = Answer(tally, box.text, box.correct)) CountBox(*answer, box);
  }
}

void ScorePairs::Merge(const ScorePairs& other) {
  if (other.count == 0) return;
  if (count == 0) {
    *this = other;
    return;
  }
  const double n = static_cast<double>(count), m = static_cast<double>(other.count);
  const double total = n + m;
  const double delta_question = other.mean_question - mean_question;
  const double delta_rest = other.mean_rest - mean_rest;
  squares_question += other.squares_question + delta_question * delta_question * n * m / total;
  squares_rest += other.squares_rest + delta_rest * delta_rest * n * m / total;
  products += other.products + delta_question * delta_rest * n * m / total;
  mean_question += delta_question * m / total;
  mean_rest += delta_rest * m / total;
  count += other.count;
}

void BankTally::Merge(const BankTally& other) {
  tests_.insert(tests_.end(), other.tests_.begin(), other.tests_.end());
  reports_ += other.reports_;
  for (const QuestionTally& theirs : other.questions_) {
    // Kept from before its counts were cleared, not given since.
    if (theirs.given == 0) continue;
    QuestionTally& ours = Question(theirs.record_no, theirs.text);
    ours.text_varies = ours.text_varies || theirs.text_varies;
    ours.answers_vary = ours.answers_vary || theirs.answers_vary;
    ours.given += theirs.given;
    ours.matched_boxes += theirs.matched_boxes;
    ours.fully_right += theirs.fully_right;
    for (const AnswerTally& answer : theirs.answers) {
      if (answer.shown == 0) continue;  // kept from before, not met since
      if (AnswerTally* counted = Answer(ours, answer.text, answer.correct)) {
        counted->shown += answer.shown;
        counted->ticked += answer.ticked;
      }
    }
    ours.pairs.Merge(theirs.pairs);
  }
}

void BankTally::ForgetAnswersNotMet(QuestionTally& tally) {
  std::erase_if(tally.answers, [](const AnswerTally& answer) { return answer.shown == 0; });
  for (std::size_t i = 0; i < tally.answers.size(); ++i) {
    tally.answer_keys[i] = AnswerKey(tally.answers[i].text, tally.answers[i].correct);
  }
}

void BankTally::ClearCounts() {
  tests_.clear();
  reports_ = 0;
  for (QuestionTally& question : questions_) {
    question.given = question.matched_boxes = question.fully_right = 0;
    question.pairs = {};
    for (AnswerTally& answer : question.answers) answer.shown = answer.ticked = 0;
  }
}

void BankTally::AddReport(const CandidateReport& report) {
  ++reports_;
  matched_.clear();
  double score_sum = 0;
  for (const ReportQuestion& question : report.questions) {
    matched_.push_back(question.MatchedBoxes());
    score_sum += QuestionScore(matched_.back());
  }
  const std::size_t question_count = report.questions.size();
  const double others = static_cast<double>(question_count) - 1.0;
  for (std::size_t q = 0; q < question_count; ++q) {
    const ReportQuestion& question = report.questions[q];
    QuestionTally& tally = Question(question.record_no, question.text);
    const int matched = matched_[q];
    ++tally.given;
    tally.matched_boxes += matched;
    tally.fully_right += matched == 4 ? 1 : 0;
    if (!CountKnownBoxes(tally, question)) CountBoxesOneByOne(tally, question);
    // A one-question test has no rest to compare with.
    if (others >= 1) {
      const double score = QuestionScore(matched);
      tally.pairs.Add(score, (score_sum - score) / others);
    }
  }
}

}  // namespace bank
