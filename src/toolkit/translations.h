// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the buttons of the error box, the context menus of the text boxes) in the
// user's language, from Qt's translation catalogues (Debian: qt6-translations-l10n).
#pragma once

#include <QLocale>

namespace toolkit {

// Installs Qt's translation of its own texts for `locale` (the system's by default) into the
// running application, in place of one installed before. Returns false when there is none for
// that language: the texts are then Qt's English ones. REQUIRES: a QCoreApplication exists.
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace toolkit
