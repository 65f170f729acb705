#include "enginefiles.h"

#include "app/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cerrno>

namespace
{
// ".exe" on Windows, nothing elsewhere (CMAKE_EXECUTABLE_SUFFIX).
const QString ProcessName = QStringLiteral("QtWebEngineProcess" KESTRUNE_EXECUTABLE_SUFFIX);
const QString ResourcesName = QStringLiteral("qtwebengine_resources.pak");

QString firstExisting(const QStringList &candidates)
{
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return c;
    return QString();
}
} // namespace

EngineSearch currentEngineSearch()
{
    EngineSearch s;
    s.processOverride = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    s.resourcesOverride = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    s.libraryExecutablesPath = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
    s.binariesPath = QLibraryInfo::path(QLibraryInfo::BinariesPath);
    s.dataPath = QLibraryInfo::path(QLibraryInfo::DataPath);
    s.applicationDirPath = QCoreApplication::applicationDirPath();
    return s;
}

EngineFileProblem findMissingEngineFile(const EngineSearch &s)
{
    // The engine takes an explicit helper path as it stands, without a fallback.
    const QStringList processes =
        !s.processOverride.isEmpty()
            ? QStringList{s.processOverride}
            : QStringList{s.libraryExecutablesPath + QLatin1Char('/') + ProcessName,
                          s.binariesPath + QLatin1Char('/') + ProcessName,
                          s.applicationDirPath + QLatin1Char('/') + ProcessName};
    if (firstExisting(processes).isEmpty())
        return {ProcessName, processes};

    QStringList resources;
    if (!s.resourcesOverride.isEmpty())
        resources << s.resourcesOverride + QLatin1Char('/') + ResourcesName;
    resources << s.dataPath + QStringLiteral("/resources/") + ResourcesName
              << s.applicationDirPath + QLatin1Char('/') + ResourcesName;
    if (firstExisting(resources).isEmpty())
        return {ResourcesName, resources};
    return {};
}

void checkEngineFiles()
{
    const EngineFileProblem problem = findMissingEngineFile(currentEngineSearch());
    if (problem.fileName.isEmpty())
        return;
    QStringList places;
    for (const QString &p : problem.searched)
        places << QDir::toNativeSeparators(p);
    throw EOSError(ENOENT, QStringLiteral("%1 (looked for at %2)")
                               .arg(problem.fileName, places.join(QStringLiteral(", "))));
}
