// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program and waiting for it to end, on POSIX and on Windows: the tests of
// several processes at work on one data folder start copies of a small helper program.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace testing_support {

class StartedProgram {
 public:
  // Starts `program` (a full path, UTF-8) with `arguments`; Started() tells whether it runs.
  // With `standard_output` (a path, UTF-8), what the program writes there goes into that file,
  // created or emptied first.
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& standard_output = {}) {
#ifdef _WIN32
    std::string command_line = Quoted(program);
    for (const std::string& argument : arguments) {
      command_line += ' ';
      command_line += Quoted(argument);
    }
    std::wstring wide = Wide(command_line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!standard_output.empty()) {
      SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
      output = CreateFileW(Wide(standard_output).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                           &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (output == INVALID_HANDLE_VALUE) return;
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
      startup.hStdOutput = output;
      startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessW(Wide(program).c_str(), wide.data(), nullptr, nullptr,
                       output != INVALID_HANDLE_VALUE, 0, nullptr, nullptr, &startup, &process)) {
      CloseHandle(process.hThread);
      process_ = process.hProcess;
    }
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
#else
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!standard_output.empty()) {
      ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standard_output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (::posix_spawn(&process_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      process_ = -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
#endif
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  StartedProgram(StartedProgram&& other) noexcept : process_(other.process_) {
    other.process_ = kNone;
  }
  ~StartedProgram() {
    ExitCode();
  }

  bool Started() const {
    return process_ != kNone;
  }

  // Waits for the program to end; its exit code, or -1 when it did not start or did not exit.
  int ExitCode() {
    if (process_ == kNone) return -1;
#ifdef _WIN32
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process_, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = kNone;
    return ended ? static_cast<int>(code) : -1;
#else
    int status = 0;
    const bool ended = ::waitpid(process_, &status, 0) == process_ && WIFEXITED(status);
    process_ = kNone;
    return ended ? WEXITSTATUS(status) : -1;
#endif
  }

 private:
#ifdef _WIN32
  static constexpr HANDLE kNone = nullptr;
  static std::wstring Wide(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
  }
  // Quoted for the command line (the arguments here hold no quotes): a trailing backslash is
  // doubled, so that it does not escape the closing quote.
  static std::string Quoted(const std::string& argument) {
    std::string quoted(1, '"');
    quoted += argument;
    if (quoted.back() == '\\') quoted += '\\';
    quoted += '"';
    return quoted;
  }
  HANDLE process_ = kNone;
#else
  static constexpr pid_t kNone = -1;
  pid_t process_ = kNone;
#endif
};

}  // namespace testing_support
