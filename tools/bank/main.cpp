// SPDX-License-Identifier: GPL-3.0-or-later
// zorvikan-bank: the teachers' command-line tool for Zorvikan's question banks.
#include <QCoreApplication>
#include <iostream>

#include "bank/command_line.h"

namespace {

// Qt's picture decoders log their complaints ("libpng error: ..."); the tool reports a picture
// that cannot be decoded itself, with its file and line, so only fatal messages get through.
void DropDecoderChatter(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(DropDecoderChatter);
  // The picture checks decode with Qt's image plugins, which an application object locates.
  QCoreApplication application(argc, argv);
  return bank::RunProgram(argc, argv);
}
