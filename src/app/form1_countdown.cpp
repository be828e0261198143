#include "app/form1.h"
#include "dbview/db_image.h"
#include "logic/countdown.h"

namespace app {

void TForm1::Timer1Timer() {
  TestState& s = state_;
  lbTimer->SetCaption(CountdownText(s.RemainingSeconds));
  lbTimer->repaint();
  --s.RemainingSeconds;
  if (s.RemainingSeconds < kWarningSeconds) lbTimer->SetColor(toolkit::clRed);
  if (s.RemainingSeconds >= 0) return;
  if (s.WholeTestTime) {
    // Time is up for the whole test: hurry through the remaining questions to the end.
    DBImage1->hide();
    btnNextClick();
    ++s.RemainingSeconds;
    Timer1->SetInterval(kHurryMilliseconds);
  } else {
    btnNextClick();
    s.RemainingSeconds = LimitSeconds(s.TimeMinutes);
    lbTimer->SetColor(toolkit::clNone);
  }
}

}  // namespace app
