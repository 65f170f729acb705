#pragma once

class QCoreApplication;

// Qt's own texts (the print, file and save dialogs, standard buttons) in the
// desk's language, from the translations Qt ships (Debian's
// qt6-translations-l10n), as Qt applications load them. The client's own
// texts are not translated. Nothing happens where none fits the locale.
void installQtTranslations(QCoreApplication *app);
