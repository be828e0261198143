// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/error_box.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace toolkit {
namespace {

// Routes errors from event handlers to one reporter and ends the program when the answer is
// Cancel. TApplication::notify catches what a handler throws, ReportException turns it into text,
// and ReportMessage asks the current reporter and calls Halt. The reporter pointer is not owned
// and must outlive its use.
ErrorReporter* g_reporter = nullptr;

std::function<void(int)>& HaltFunction() {
  static std::function<void(int)> halt = [](int exit_code) {
    // _Exit runs no destructors or atexit handlers and need not flush streams, so they are flushed
    // first.
    std::fflush(nullptr);
    std::_Exit(exit_code);
  };
  return halt;
}

}  // namespace

ErrorChoice MessageBoxReporter::Report(const std::string& message) {
  const auto answer = QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                                            QString::fromStdString(message),
                                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
  return answer == QMessageBox::Cancel ? ErrorChoice::kCancel : ErrorChoice::kOk;
}

void SetErrorReporter(ErrorReporter* reporter) {
  g_reporter = reporter;
}

ErrorReporter& CurrentErrorReporter() {
  static MessageBoxReporter message_box;
  return g_reporter ? *g_reporter : message_box;
}

void SetHalt(std::function<void(int)> halt) {
  // An empty function is ignored, which keeps Halt callable.
  if (halt) HaltFunction() = std::move(halt);
}

void Halt(int exit_code) {
  HaltFunction()(exit_code);
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

void ReportException(std::exception_ptr error) {
  // rethrow_exception requires a non-null pointer.
  if (!error) return;
  ReportMessage(ErrorMessage(error));
}

void ReportMessage(const std::string& message) {
  if (CurrentErrorReporter().Report(message) == ErrorChoice::kCancel) Halt(kCancelExitCode);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportException(std::current_exception());
    // Reached after OK, or when a replaced halt function returns; the event counts as unhandled.
    return false;
  }
}

}  // namespace toolkit
