// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logic/unit1.h"
#include "toolkit/translations.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterIconResource() {
  Q_INIT_RESOURCE(zorvikan);
}

namespace app {

void InitialiseMainUnit() {
  AnswerOrders();
}

void RegisterApplicationIcon() {
  RegisterIconResource();
}

QIcon ApplicationIcon() {
  return QIcon(kMainIconResource);
}

bool EnvironmentNamesDisplay(const std::function<const char*(const char*)>& variable) {
#if defined(_WIN32) || defined(__APPLE__)
  (void)variable;
  return true;
#else
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = variable(name);
    if (value && value[0] != '\0') return true;
  }
  return false;
#endif
}

namespace {

[[noreturn]] void ExitForNoDisplay() {
  std::fprintf(stderr, "%s\n", kNoDisplayMessage);
  std::fflush(stderr);
  std::_Exit(kExitNoDisplay);
}

// Qt's messages while it connects to the window system, held back: when the connection fails
// (Qt's fatal message), they would only bury the one line that says what to do.
std::vector<std::string>& HeldMessages() {
  static std::vector<std::string> messages;
  return messages;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) ExitForNoDisplay();
  HeldMessages().push_back(qFormatLogMessage(type, context, message).toStdString());
}

}  // namespace

std::unique_ptr<toolkit::TApplication> StartToolkit(int& argc, char** argv) {
  if (!EnvironmentNamesDisplay([](const char* name) { return std::getenv(name); }))
    ExitForNoDisplay();
  const QtMessageHandler previous = qInstallMessageHandler(&HoldMessage);
  auto application = std::make_unique<toolkit::TApplication>(argc, argv);
  qInstallMessageHandler(previous);
  for (const std::string& message : HeldMessages()) std::fprintf(stderr, "%s\n", message.c_str());
  HeldMessages().clear();
  toolkit::InstallQtTranslations();
  return application;
}

}  // namespace app
