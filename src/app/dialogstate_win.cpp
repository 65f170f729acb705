#include "dialogstate.h"

#include <QCoreApplication>

void keepDialogStateInMemory()
{
    // Qt's own dialogs, as on Linux.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}
