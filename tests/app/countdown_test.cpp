// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown texts, the elapsed-time text and the limit arithmetic; then the countdown on the
// real window.
#include <gtest/gtest.h>

#include <limits>

#include "logic/countdown.h"
#include "app/end_to_end_window.h"
#include "dbview/db_image.h"

namespace app {
namespace {

// Checks the countdown arithmetic on plain numbers first, then the same countdown on a test
// window. No real time passes in the window tests: each Tick call stands for one timer event, and
// the tests read the label, the question number and the window's state after it. The first tick
// shows the full limit and each later one a second less, so a limit of n seconds reaches 0 : 0 on
// tick n + 1. What happens there depends on whether the limit covers one question or the whole
// test.
TEST(CountdownText, ShowsHoursOnlyWhenThereAreAny) {
  // 3903 is 1 hour, 5 minutes and 3 seconds; numbers are not padded with zeros. 3600 and 3599
  // stand on either side of the point where the hours appear, and -1 keeps its sign in the
  // seconds.
  const std::vector<std::pair<std::int32_t, const char*>> cases = {
      {3903, "1 : 5 : 3"}, {3600, "1 : 0 : 0"}, {3599, "59 : 59"}, {600, "10 : 0"},
      {65, "1 : 5"},       {15, "0 : 15"},      {0, "0 : 0"},      {-1, "0 : -1"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(CountdownText(seconds), text) << seconds;
}

TEST(FormatElapsed, WritesCyrillicUnitsAndAlwaysTheHours) {
  // Division rounds toward zero, so -100 seconds gives -1 minute and a remainder of -40, each with
  // its own sign.
  const std::vector<std::pair<std::int32_t, const char*>> cases = {
      {0, "0\u0447 : 0\u043c : 0\u0441"},       {59, "0\u0447 : 0\u043c : 59\u0441"},
      {125, "0\u0447 : 2\u043c : 5\u0441"},     {3725, "1\u0447 : 2\u043c : 5\u0441"},
      {-100, "0\u0447 : -1\u043c : -40\u0441"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatElapsed(seconds), text) << seconds;
  // The seconds unit is the Cyrillic letter (D1 81), not a Latin c.
  EXPECT_EQ(FormatElapsed(0).substr(FormatElapsed(0).size() - 2), "\xD1\x81");
}

// The counts are milliseconds in unsigned 32-bit numbers, and part seconds are dropped: 999 ms
// gives 0. In the wrapped case 7,296 ms remain up to 2^32 and 15,704 follow, together 23,000 ms or
// 23 seconds.
TEST(ElapsedSecondsBetween, CountsWholeSecondsOfTheTickCountAcrossItsWrap) {
  const struct {
    std::uint32_t start, end;
    std::int32_t seconds;
  } cases[] = {
      {36'940'000, 37'065'300, 125}, {5'000, 5'999, 0}, {5'000, 5'000, 0},
      {4'294'960'000, 15'704, 23},  // the count wrapped around 2^32 during the test
      {0, 4'294'967'295, 4'294'967},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ElapsedSecondsBetween(c.start, c.end), c.seconds) << c.start << " to " << c.end;
  }
}

// Minutes times 60 would overflow 32 bits at both extremes, so the result is clamped. The lower
// bound is one above the smallest value, which makes the range symmetric.
TEST(LimitSeconds, StaysWithinTheCountersRange) {
  EXPECT_EQ(LimitSeconds(2), 120);
  EXPECT_EQ(LimitSeconds(0), 0);
  EXPECT_EQ(LimitSeconds(-1), -60);
  EXPECT_EQ(LimitSeconds(std::numeric_limits<std::int32_t>::max()),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(LimitSeconds(std::numeric_limits<std::int32_t>::min()),
            std::numeric_limits<std::int32_t>::min() + 1);
}

}  // namespace
}  // namespace app

// --- The countdown on the real window, driven by timer ticks.

namespace app {
namespace {

using testing::NumberedQuestions;
using testing::Settings;
using testing::TestWindow;

// The minutes apply to each question when whole_test is false and to the entire test when it is
// true. The callers pass the same question count here as to NumberedQuestions.
Settings Timed(bool whole_test, int minutes, int questions) {
  Settings settings;
  settings.timer_enabled = true;
  settings.whole_test_time = whole_test;
  settings.time_minutes = minutes;
  settings.question_count = questions;
  return settings;
}

// The loops tick until an exact caption appears, so they rely on the countdown showing every
// second; a skipped value would let them run past it.
TEST(CountdownWindow, OneMinutePerQuestion) {
  TestWindow window(Timed(false, 1, 3), NumberedQuestions(3));
  TForm1& form = window.form();
  window.Begin();
  EXPECT_TRUE(form.lbTimer->isVisible());
  EXPECT_TRUE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 1000);
  // The label is visible but stays empty until the first tick fills it.
  EXPECT_EQ(form.lbTimer->Caption(), "");
  window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "1 : 0");
  window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "0 : 59");
  while (form.lbTimer->Caption() != "0 : 16") window.Tick();
  // 16 and 15 seconds pin the threshold: the warning colour starts at 15, not before.
  EXPECT_EQ(form.lbTimer->Color(), toolkit::clNone);
  window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "0 : 15");
  EXPECT_EQ(form.lbTimer->Color(), toolkit::clRed);
  while (form.lbTimer->Caption() != "0 : 1") window.Tick();
  EXPECT_EQ(form.Edit1->Text(), "1");
  window.Tick();  // shows 0 : 0, and the time is up on this same tick
  EXPECT_EQ(form.lbTimer->Caption(), "0 : 0");
  // The question changes on the tick that shows 0 : 0, while the label keeps that text until the
  // next tick shows the new question's full minute.
  EXPECT_EQ(form.Edit1->Text(), "2");
  EXPECT_EQ(form.lbTimer->Color(), toolkit::clNone);
  window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "1 : 0");
  // Next by hand gives the next question the full time and clears the warning colour.
  while (form.lbTimer->Caption() != "0 : 10") window.Tick();
  window.ClickNext();
  // Read with no tick in between, so the click itself must restore the time.
  EXPECT_EQ(window.state().RemainingSeconds, 60);
  EXPECT_EQ(form.lbTimer->Color(), toolkit::clNone);
  EXPECT_TRUE(window.Errors().empty());
}

// With a limit of 0 the first tick already shows 0 : 0, so three questions take three ticks, and
// the last one ends the test and leaves one report.
TEST(CountdownWindow, ZeroMinutesPerQuestionLastOneTickEach) {
  TestWindow window(Timed(false, 0, 3), NumberedQuestions(3));
  TForm1& form = window.form();
  window.Begin();
  window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "0 : 0");
  EXPECT_EQ(form.Edit1->Text(), "2");
  window.Tick();
  EXPECT_EQ(form.Edit1->Text(), "3");
  window.Tick();
  EXPECT_TRUE(window.state().TestFinished);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_FALSE(form.lbTimer->isVisible());
  EXPECT_EQ(window.Reports().size(), 1u);
}

TEST(CountdownWindow, ZeroMinutesForTheWholeTestHurryFromTheFirstTick) {
  TestWindow window(Timed(true, 0, 3), NumberedQuestions(3));
  TForm1& form = window.form();
  window.Begin();
  window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "0 : 0");
  EXPECT_EQ(form.Edit1->Text(), "2");
  // Once the time for the whole test is up, the timer runs at 200 ms instead of 1000 and each tick
  // moves on one question.
  EXPECT_EQ(form.Timer1->Interval(), 200);
  window.Tick();
  window.Tick();
  EXPECT_TRUE(window.state().TestFinished);
  // The ticks after expiry do not count below zero.
  EXPECT_EQ(window.state().RemainingSeconds, 0);
}

TEST(CountdownWindow, HoursShowFromSixtyMinutes) {
  TestWindow window(Timed(true, 60, 2), NumberedQuestions(2));
  window.Begin();
  window.Tick();
  EXPECT_EQ(window.form().lbTimer->Caption(), "1 : 0 : 0");
  window.Tick();
  EXPECT_EQ(window.form().lbTimer->Caption(), "59 : 59");
}

// Ticks 1 to 60 show 1 : 0 down to 0 : 1, and tick 61 reaches 0 : 0 and opens question 4. Six more
// ticks lead to question 10, and one further tick ends the test.
TEST(CountdownWindow, WholeTestExpiryOnQuestionThreeHurriesThroughTheRest) {
  TestWindow window(Timed(true, 1, 10), NumberedQuestions(10));
  TForm1& form = window.form();
  window.Begin();
  window.ClickTick(1);  // question 1 fully correct
  window.ClickNext();
  window.ClickNext();
  window.ClickTick(1);  // question 3 too
  EXPECT_EQ(form.Edit1->Text(), "3");
  for (int tick = 1; tick <= 60; ++tick) window.Tick();
  EXPECT_EQ(form.lbTimer->Caption(), "0 : 1");
  EXPECT_EQ(form.Edit1->Text(), "3");
  window.Tick();  // 0 : 0: time is up
  EXPECT_EQ(form.Edit1->Text(), "4");
  EXPECT_FALSE(form.DBImage1->isVisible());
  EXPECT_EQ(form.Timer1->Interval(), 200);
  EXPECT_EQ(window.state().RemainingSeconds, 0);
  for (int q = 5; q <= 10; ++q) {
    window.Tick();
    EXPECT_EQ(form.Edit1->Text(), std::to_string(q));
    EXPECT_EQ(form.lbTimer->Caption(), "0 : 0");
    // The warning colour stays on through the hurry, whereas a limit per question clears it at
    // each new question.
    EXPECT_EQ(form.lbTimer->Color(), toolkit::clRed);
  }
  EXPECT_FALSE(window.state().TestFinished);
  window.Tick();
  EXPECT_TRUE(window.state().TestFinished);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_FALSE(form.lbTimer->isVisible());
  // The picture hidden during the hurry is back for the finished test.
  EXPECT_TRUE(form.DBImage1->isVisible());
  // Ending the test stops the timer but leaves its interval at the hurry value.
  EXPECT_EQ(form.Timer1->Interval(), 200);
  // Scored as answered: questions 1 and 3 fully correct, the others one box wrong each.
  EXPECT_EQ(window.state().FullyCorrect, 2);
  // The two correct questions match all 4 boxes and the eight unanswered ones match 3 each: 8 + 24
  // = 32.
  EXPECT_EQ(window.state().MatchedBoxes, 2 * 4 + 8 * 3);
  EXPECT_TRUE(window.Errors().empty());
}

}  // namespace
}  // namespace app
