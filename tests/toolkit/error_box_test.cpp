// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>

#include "dbf/errors.h"
#include "support/qt_test_main.h"
#include "toolkit/controls.h"
#include "toolkit/error_box.h"

namespace {

// An object whose event handler fails, as a handler of the program may.
class FailingReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    // Only QEvent::User throws; other event types go on to QObject, so the receiver otherwise
    // behaves like a plain object.
    if (event->type() == QEvent::User) throw dbf::EDatabaseError("Dbf1 : Field not found : \"X\"");
    return QObject::event(event);
  }
};

class ErrorBoxTest : public ::testing::Test {
 protected:
  // The reporter outlives a single test, so clearing it here lets the tests compare the whole
  // message list and count from index 0.
  void SetUp() override { testing_support::TestReporter().Clear(); }
  const std::vector<std::string>& Messages() { return testing_support::TestReporter().messages(); }
};

TEST_F(ErrorBoxTest, RunHandlerReportsTheErrorsText) {
  EXPECT_TRUE(toolkit::RunHandler([] {}));
  EXPECT_FALSE(toolkit::RunHandler([] { throw toolkit::Exception("File not found"); }));
  // A thrown int carries no text, so the report falls back to "Unknown error".
  EXPECT_FALSE(toolkit::RunHandler([] { throw 42; }));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"File not found", "Unknown error"}));
}

TEST_F(ErrorBoxTest, AnErrorLeavingAnEventHandlerIsReportedAndTheLoopGoesOn) {
  FailingReceiver receiver;
  QEvent event(QEvent::User);
  // Delivery is synchronous: the message is already recorded when sendEvent returns, and no event
  // loop has to run.
  QCoreApplication::sendEvent(&receiver, &event);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Dbf1 : Field not found : \"X\""}));

  // A timer tick whose handler fails: reported, and the timer keeps ticking.
  toolkit::TTimer timer;
  timer.SetInterval(1);
  QSignalSpy spy(&timer, &toolkit::TTimer::Timer);  // connected first: it sees every tick
  int ticks = 0;
  QObject::connect(&timer, &toolkit::TTimer::Timer, [&ticks] {
    ++ticks;
    throw dbf::EReadError("Stream read error");
  });
  // The second tick proves that the first failure did not stop the timer. If no tick comes within
  // 2 seconds, wait returns false, and the check below fails instead of the test hanging.
  while (ticks < 2 && spy.wait(2000)) {
  }
  EXPECT_GE(ticks, 2);
  // Index 0 still holds the message of the event sent above.
  EXPECT_EQ(Messages().at(1), "Stream read error");
}

TEST_F(ErrorBoxTest, CancelEndsTheProgram) {
  struct CancellingReporter : toolkit::ErrorReporter {
    toolkit::ErrorChoice Report(const std::string&) override {
      return toolkit::ErrorChoice::kCancel;
    }
  } cancelling;
  std::vector<int> exit_codes;
  toolkit::SetErrorReporter(&cancelling);
  toolkit::SetHalt([&exit_codes](int code) { exit_codes.push_back(code); });

  toolkit::RunHandler([] { throw toolkit::Exception("boom"); });

  // Both hooks refer to locals of this test, so they must be replaced before those go out of
  // scope. From here on an unexpected halt counts as a test failure.
  toolkit::SetErrorReporter(&testing_support::TestReporter());
  toolkit::SetHalt([](int code) { ADD_FAILURE() << "program halted with " << code; });
  EXPECT_EQ(exit_codes, std::vector<int>{toolkit::kCancelExitCode});
}

}  // namespace
