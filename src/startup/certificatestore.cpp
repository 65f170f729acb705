#include "certificatestore.h"

#include "directoryrefusal.h"

#include <QFileInfo>
#include <QtGlobal>

QStringList certificateStorePlaces(const QString &home, const QString &xdgDataHome,
                                   const QString &tempDir)
{
    const QString base = !home.isEmpty()      ? home
                         : !tempDir.isEmpty() ? tempDir
                                              : QStringLiteral("/tmp");
    const QString data =
        !xdgDataHome.isEmpty() ? xdgDataHome : base + QStringLiteral("/.local/share");
    return {base + QStringLiteral("/.pki/nssdb"), data + QStringLiteral("/pki/nssdb")};
}

QStringList directoriesToMake(const QString &dir,
                              const std::function<bool(const QString &)> &isDirectory)
{
    // Parents as the engine takes them: by the text of the path alone.
    auto withoutTrailingSeparators = [](QString path) {
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return path;
    };
    QStringList missing;
    QString path = dir;
    while (!path.isEmpty() && !isDirectory(path)) {
        missing.prepend(path);
        path = withoutTrailingSeparators(path);
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        if (cut < 0)
            break; // a relative path's first part
        path = cut == 0 ? QStringLiteral("/") : withoutTrailingSeparators(path.left(cut));
    }
    return missing;
}

void refuseNewCertificateStore()
{
    // The engine makes the store's folder, then the database in it, the first
    // time it checks a certificate. When it cannot make the folder it keeps
    // the store in memory.
    QStringList refused;
    const QStringList places =
        certificateStorePlaces(qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_DATA_HOME"),
                               qEnvironmentVariable("TMPDIR"));
    for (const QString &place : places)
        refused << directoriesToMake(place, [](const QString &d) { return QFileInfo(d).isDir(); });
    refuseToCreate(refused);
}
