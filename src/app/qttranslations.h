#pragma once

class QCoreApplication;

// Qt's own texts (the print, file and save dialogs, standard buttons, the
// page's context menu) in the desk's language, from the translations Qt ships
// (Debian's qt6-translations-l10n), as Qt applications load them. Nothing
// happens where none fits the locale.
void installQtTranslations(QCoreApplication *app);
