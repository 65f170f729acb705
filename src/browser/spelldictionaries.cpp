#include "spelldictionaries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace
{
const QString FolderName = QStringLiteral("qtwebengine_dictionaries");

QString dictionaryFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + FolderName;
    if (QFileInfo(beside).isDir())
        return beside;
    return QLibraryInfo::path(QLibraryInfo::DataPath) + QLatin1Char('/') + FolderName;
}
} // namespace

QStringList availableSpellDictionaries()
{
    const QFileInfoList files =
        QDir(dictionaryFolder())
            .entryInfoList({QStringLiteral("*.bdic")}, QDir::Files | QDir::Readable, QDir::Name);
    QStringList names;
    for (const QFileInfo &file : files)
        names << file.completeBaseName();
    return names;
}
