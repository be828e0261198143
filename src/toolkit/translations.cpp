// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace toolkit {

bool InstallQtTranslations(const QLocale& locale) {
  // qtbase_LANG.qm holds every text of Qt Core, Gui and Widgets; one translator per
  // application is enough, and it lives as long as the application.
  static QTranslator* translator = nullptr;
  if (translator) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
  }
  auto loaded = std::make_unique<QTranslator>();
  if (!loaded->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  translator = loaded.release();
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace toolkit
