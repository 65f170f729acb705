#include "settingsfile.h"

#include "core/settingskeys.h"
#include "profilereader.h"
#include "settings.h"

#include <QFileInfo>

struct SettingsFile::Reader {
    ProfileFile file;
};

SettingsFile::SettingsFile(const QString &path) : m_reader(new Reader{ProfileFile(path)}) {}

SettingsFile::~SettingsFile() = default;

QString SettingsFile::readString(const QString &key, const QString &def) const
{
    return m_reader->file.readString(QLatin1String(settingskeys::Section), key, def);
}

QString ExtractFilePath(const QString &path)
{
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    return path.left(cut + 1);
}

QString ownSettingsPath()
{
    // The executable itself, links resolved, as applicationFilePath() gives it;
    // without /proc nothing, never the working directory's file.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return executable.isEmpty() ? QString() : settingsPath(executable);
}
