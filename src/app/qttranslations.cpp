#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installQtTranslations(QCoreApplication *app)
{
    // qtbase holds the widgets' and dialogs' texts, qtwebengine the page's
    // context menu and its dialogs' captions. qtbase_de.qm, or
    // qtbase_pt_BR.qm before qtbase_pt.qm, for the locale's languages in
    // their order.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto *translator = new QTranslator(app);
        if (translator->load(QLocale(), catalogue, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
