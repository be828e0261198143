#include "logic/unit1.h"

#include <algorithm>

namespace app {
namespace {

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

const AnswerOrderTable& AnswerOrders() {
  static const AnswerOrderTable orders = FillAnswerOrders();
  return orders;
}

}  // namespace app
