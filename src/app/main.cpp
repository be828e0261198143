// SPDX-License-Identifier: GPL-3.0-or-later
// Zorvikan: one timed multiple-choice test per run, set up by its files. The command line holds
// only --help, --version and --preview (the toolkit is given only the program's name); the
// program ends with exit code 0 when the window is closed.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/startup.h"
#include "logic/preview.h"
#include "platform/paths.h"
#include "toolkit/clock.h"
#include "toolkit/error_box.h"
#include "toolkit/random.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  app::WindowRequest request;
  if (const std::optional<int> exit_code =
          app::AnswerCommandLine(arguments, std::cout, std::cerr, &request)) {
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
  app::Services services{&clock, &random, &toolkit::Halt};
  if (!request.preview_folder.empty()) {
    std::error_code ignored;
    const std::filesystem::path folder = platform::NativePath(request.preview_folder);
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
    services.preview_folder =
        app::PreviewDataFolder(platform::Utf8Path(absolute.empty() ? folder : absolute));
  }
  app::TForm1 form(services);
  form.show();
  // The loop ends only through FormClose, which ends the program itself.
  application->exec();
  return 0;
}
