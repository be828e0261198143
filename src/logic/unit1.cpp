// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/unit1.h"

#include <algorithm>

namespace app {
namespace {

// Row 1 is 1 2 3 4, row 2 is 1 2 4 3 and row 24 is 4 3 2 1; the loop starts at 1, so row 0 stays
// all zeros.
AnswerOrderTable FillAnswerOrders() {
  AnswerOrderTable orders{};
  std::array<std::uint8_t, 4> order{1, 2, 3, 4};
  for (std::size_t k = 1; k < orders.size(); ++k) {
    orders[k] = order;
    std::next_permutation(order.begin(), order.end());
  }
  return orders;
}

}  // namespace

PlanQuestion::PlanQuestion(std::string_view text, const std::array<std::string_view, 5>& answers,
                           const BoxMarks& correct)
    : correct_(correct) {
  std::size_t bytes = text.size();
  for (std::size_t n = 1; n < answers.size(); ++n) bytes += answers[n].size();
  texts_.reserve(bytes);
  texts_ += text;
  // The ends are offsets, not views, so they stay valid when a question is copied or moved. A
  // 10-byte question and a 3-byte answer 1 give ends 10 and 13, and Piece(1) takes 3 bytes from
  // offset 10.
  ends_[0] = texts_.size();
  for (std::size_t n = 1; n < answers.size(); ++n) {
    texts_ += answers[n];
    ends_[n] = texts_.size();
  }
  correct_[0] = false;
}

std::string_view PlanQuestion::Piece(std::size_t piece) const {
  const std::size_t start = piece == 0 ? 0 : ends_[piece - 1];
  return std::string_view(texts_).substr(start, ends_[piece] - start);
}

std::string_view PlanQuestion::Answer(int stored_answer) const {
  if (stored_answer < 1 || stored_answer > 4) return {};
  return Piece(static_cast<std::size_t>(stored_answer));
}

bool PlanQuestion::Correct(int stored_answer) const {
  return stored_answer >= 1 && stored_answer <= 4 &&
         correct_[static_cast<std::size_t>(stored_answer)];
}

const AnswerOrderTable& AnswerOrders() {
  // Built on the first call and shared by later ones, so the returned reference stays valid.
  static const AnswerOrderTable orders = FillAnswerOrders();
  return orders;
}

}  // namespace app
