// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the window tests: one application object on the offscreen platform, and a
// reporter that records what the standard error box would have shown.
#pragma once

#include "toolkit/error_box.h"

namespace testing_support {

// The reporter installed for the whole test run. Tests clear it before they look.
toolkit::RecordingReporter& TestReporter();

}  // namespace testing_support
