// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt_test_main.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace testing_support {

toolkit::RecordingReporter& TestReporter() {
  static toolkit::RecordingReporter reporter;
  return reporter;
}

}  // namespace testing_support

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  int app_argc = 1;
  char* app_argv[] = {argv[0], nullptr};
  toolkit::TApplication application(app_argc, app_argv);
  toolkit::SetErrorReporter(&testing_support::TestReporter());
  // A Cancel in a test must never end the test run.
  toolkit::SetHalt([](int exit_code) { ADD_FAILURE() << "program halted with " << exit_code; });
  return RUN_ALL_TESTS();
}
