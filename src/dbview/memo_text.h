// SPDX-License-Identifier: GPL-3.0-or-later
// The question text as the question text box takes it.
#pragma once

#include <cstddef>

namespace dbview {

// The longest text the box takes. A question is a few kilobytes at most; a damaged memo file can
// give a value of many megabytes, and laying that out would freeze the window for a long time.
inline constexpr std::size_t kMaxMemoTextBytes = 1 << 20;

}  // namespace dbview
