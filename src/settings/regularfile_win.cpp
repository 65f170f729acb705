#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

bool readRegularFile(const QString &path, QByteArray &bytes)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}
