// Zorvikan: one timed multiple-choice test per run. The program reads no command-line arguments
// (the toolkit is given only the program's name) and ends with exit code 0 when the window is
// closed.
#include "app/form1.h"
#include "app/startup.h"
#include "toolkit/clock.h"
#include "toolkit/error_box.h"
#include "toolkit/random.h"

int main(int /*argc*/, char** argv) {
  app::InitialiseMainUnit();
  app::RegisterApplicationIcon();

  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  toolkit::TApplication application(toolkit_argc, toolkit_argv);
  application.setWindowIcon(app::ApplicationIcon());

  toolkit::SystemClock clock;
  toolkit::SystemRandom random;
  app::TForm1 form(app::Services{&clock, &random, &toolkit::Halt});
  form.show();
  // The loop ends only through FormClose, which ends the program itself.
  application.exec();
  return 0;
}
