// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's base exception class. Every failure that the program reports derives from it
// and carries its exact message text; the window layer's standard error box shows what().
#pragma once

#include <stdexcept>

namespace toolkit {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace toolkit
