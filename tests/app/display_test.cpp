// SPDX-License-Identifier: GPL-3.0-or-later
// Without a display the program says what it needs and ends with exit code 1, rather than
// letting Qt abort with its advice to reinstall.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "support/temp_folder.h"

// Checks how the program behaves when it has no graphical display, on two levels. The first test
// gives EnvironmentNamesDisplay a lookup over a small map, so the decision is tested without
// touching the real environment. The second starts the built program through RunProgram, which
// hands back its exit code and standard error in an Ended, and compares both with the expected
// constants.
extern char** environ;

namespace app {
namespace {

TEST(Display, TheEnvironmentNamesOne) {
  struct Case {
    std::map<std::string, std::string> variables;
    bool named;
  };
  const Case cases[] = {
      {{}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
  };
  for (const Case& c : cases) {
    const bool named = EnvironmentNamesDisplay([&c](const char* name) -> const char* {
      const auto found = c.variables.find(name);
      // Like getenv, a missing variable gives nullptr and one set to nothing gives an empty
      // string; the first two cases expect both to count as no display.
      return found == c.variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(named, c.named) << c.variables.size();
  }
}

struct Ended {
  // Stays -1 when the spawn fails or the child ends by a signal such as an abort, so neither can
  // pass for an exit code, which runs from 0 to 255.
  int exit_code = -1;
  std::string standard_error;
};

// Runs the program in `folder` with this process's environment less every display variable,
// plus `extra` ("NAME=value").
Ended RunProgram(const testing_support::TempFolder& folder, const std::vector<std::string>& extra) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
        text.starts_with("QT_QPA_PLATFORM="))
      continue;
    variables.push_back(text);
  }
  variables.insert(variables.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  // The pointers lead into the strings of `variables`, so that vector must be complete before this
  // loop and outlive the spawn; growing it later could move the strings.
  for (std::string& text : variables) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string program = ZORVIKAN_PROGRAM;
  char* argv[] = {program.data(), nullptr};

  const std::string error_file = (folder / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
  pid_t child = -1;
  Ended ended;
  if (::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
      ended.exit_code = WEXITSTATUS(status);
  }
  ::posix_spawn_file_actions_destroy(&actions);
  // Read after waitpid, when the child has finished writing. O_TRUNC emptied the file at the
  // spawn, so a second run in the same folder does not see the first one's text.
  std::ifstream error(error_file, std::ios::binary);
  ended.standard_error.assign(std::istreambuf_iterator<char>(error), {});
  return ended;
}

TEST(Display, WithoutOneTheProgramSaysWhatItNeeds) {
  const std::string message = std::string(kNoDisplayMessage) + "\n";
  EXPECT_EQ(message,
            "zorvikan needs a graphical display (X11 or Wayland); for a test without one, see "
            "README\n");
  testing_support::TempFolder folder;
  // None named at all; an X11 display named that nobody serves.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"DISPLAY=:60123"}}) {
    const Ended ended = RunProgram(folder, extra);
    EXPECT_EQ(ended.exit_code, kExitNoDisplay) << extra.size();
    EXPECT_EQ(ended.standard_error, message) << extra.size();
  }
}

}  // namespace
}  // namespace app
