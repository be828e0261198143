// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/decimal_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace app {
namespace {

// Grades and percentages come from ratios of small counts; a quotient meant to be exactly
// halfway lands within a few ulps of the half, far closer than any genuine non-half value.
constexpr double kHalfTolerance = 1e-9;

// Whole tenths of value, halves away from zero.
double RoundedTenths(double value) {
  const double scaled = value * 10.0;
  const double below = std::floor(scaled);
  const double fraction = scaled - below;
  if (std::fabs(fraction - 0.5) <= kHalfTolerance * std::fmax(1.0, std::fabs(scaled))) {
    return scaled < 0 ? below : below + 1.0;
  }
  return std::round(scaled);
}

std::string PadLeft(std::string text, int min_width) {
  if (static_cast<int>(text.size()) < min_width) {
    text.insert(0, static_cast<std::size_t>(min_width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

std::string FormatTenths(double value, int min_width) {
  if (std::isnan(value)) return PadLeft("Nan", min_width);
  const double tenths = RoundedTenths(value);
  if (std::fabs(tenths) >= static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2)) {
    return PadLeft(value < 0 ? "-Inf" : "Inf", min_width);
  }
  const auto whole_tenths = static_cast<std::int64_t>(tenths);
  const std::uint64_t magnitude =
      whole_tenths < 0 ? static_cast<std::uint64_t>(-whole_tenths) : whole_tenths;
  std::string text = whole_tenths < 0 ? "-" : "";
  text += std::to_string(magnitude / 10);
  text += '.';
  text += static_cast<char>('0' + magnitude % 10);
  return PadLeft(std::move(text), min_width);
}

}  // namespace app
