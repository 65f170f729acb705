#include "dialogstate.h"

#include <QCoreApplication>
#include <QSettings>

void keepDialogStateInMemory()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // A file dialog writes its history and last folder to the user's
    // QtProject.conf whenever one is destroyed, whatever its options. No folder
    // can be made below /dev/null, so user-scope settings are neither found nor
    // written; the dialog keeps its last folder in memory.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}
