// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error message box: the text of an error that left an event handler, with OK
// (go on with the state the handler left) and Cancel (end the program). The box is behind an
// injectable reporter so that tests record the messages and never block.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

enum class ErrorChoice { kOk, kCancel };

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual ErrorChoice Report(const std::string& message) = 0;
};

// A modal message box with the message, OK and Cancel.
class MessageBoxReporter : public ErrorReporter {
 public:
  ErrorChoice Report(const std::string& message) override;
};

// Keeps every message and always answers OK.
class RecordingReporter : public ErrorReporter {
 public:
  ErrorChoice Report(const std::string& message) override {
    messages_.push_back(message);
    return ErrorChoice::kOk;
  }
  const std::vector<std::string>& messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<std::string> messages_;
};

// Process-wide reporter; nullptr restores the message box.
void SetErrorReporter(ErrorReporter* reporter);
ErrorReporter& CurrentErrorReporter();

// How the program ends at once (Cancel in the error box); the default flushes the C streams
// and leaves the process without running further handlers.
void SetHalt(std::function<void(int exit_code)> halt);
void Halt(int exit_code);

// The exit code of a program ended by Cancel in the error box.
inline constexpr int kCancelExitCode = 1;

// The message of an error: what() of a standard exception, a fixed text for anything else.
std::string ErrorMessage(std::exception_ptr error);

// Shows the error's message; Cancel ends the program through Halt.
void ReportException(std::exception_ptr error);

// Shows a message in the same box, for a problem that does not end the handler; Cancel ends the
// program through Halt.
void ReportMessage(const std::string& message);

// Runs handler and reports what it throws. Returns true when it ran to its end.
template <typename Handler>
bool RunHandler(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
    return true;
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

// The application object: errors that leave an event handler are reported, and the event loop
// goes on.
class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace toolkit
