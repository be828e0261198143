// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own buttons follow the user's language once its translations are installed.
#include "toolkit/translations.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

namespace {

TEST(QtTranslations, TheErrorBoxButtonsAreInTheUsersLanguage) {
  struct Case {
    const char* locale;
    bool translated;
    const char* ok;
    const char* cancel;
  };
  const Case cases[] = {
      {"de_DE", true, "OK", "Abbrechen"},
      {"fr_FR", true, "OK", "Annuler"},
      {"sr_RS", false, "OK", "Cancel"},  // Qt has no Serbian: its English texts, not French
      {"pt_BR", true, "OK", "Cancelar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(toolkit::InstallQtTranslations(QLocale(c.locale)), c.translated);
    QMessageBox box(QMessageBox::Critical, "Zorvikan", "File not found",
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().toStdString(), c.ok);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), c.cancel);
  }
}

}  // namespace
