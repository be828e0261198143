// Zorvikan: one timed multiple-choice test per run, set up by its files. The command line holds
// only --help and --version (the toolkit is given only the program's name); the program ends
// with exit code 0 when the window is closed.
#include <iostream>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/startup.h"
#include "toolkit/clock.h"
#include "toolkit/error_box.h"
#include "toolkit/random.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (const std::optional<int> exit_code =
          app::AnswerCommandLine(arguments, std::cout, std::cerr)) {
    return *exit_code;
  }

  app::InitialiseMainUnit();
  app::RegisterApplicationIcon();

  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  const std::unique_ptr<toolkit::TApplication> application =
      app::StartToolkit(toolkit_argc, toolkit_argv);
  application->setWindowIcon(app::ApplicationIcon());

  toolkit::SystemClock clock;
  toolkit::SystemRandom random;
  app::TForm1 form(app::Services{&clock, &random, &toolkit::Halt});
  form.show();
  // The loop ends only through FormClose, which ends the program itself.
  application->exec();
  return 0;
}
