#include "settingsfile.h"

#include "core/settingskeys.h"
#include "settings.h"
#include "win/inifile.h"
#include "win/settingspath.h"

#include <QDir>

struct SettingsFile::Reader {
    win::IniFile file;
};

SettingsFile::SettingsFile(const QString &path)
    : m_reader(new Reader{win::IniFile(QDir::toNativeSeparators(path).toStdWString())})
{
}

SettingsFile::~SettingsFile() = default;

QString SettingsFile::readString(const QString &key, const QString &def) const
{
    return QString::fromStdWString(m_reader->file.ReadString(
        settingskeys::wide(settingskeys::Section), key.toStdWString(), def.toStdWString()));
}

QString ExtractFilePath(const QString &path)
{
    // Qt writes "/" where the system writes "\".
    return QString::fromStdWString(
        win::ExtractFilePath(QDir::toNativeSeparators(path).toStdWString()));
}

QString ownSettingsPath()
{
    // Never the working directory's file, where the system names no executable.
    return win::executablePath().empty() ? QString() : QString::fromStdWString(win::settingsPath());
}
