#include "settings.h"

#include "profilereader.h"
#include "strtointdef.h"

#include <QCoreApplication>

#if defined(Q_OS_WIN)
#include "win/inifile.h"
#include "win/settingspath.h"

#include <QDir>
#endif

#ifndef KESTRUNE_SERVICE_HOST
#error "KESTRUNE_SERVICE_HOST must name the service's web host"
#endif

QString DefaultURL;
bool EnableRightClick = false;
bool EnableDownloads = false;

namespace
{
const QString Section = QStringLiteral("Browser");

// The settings file, read through the system's own reader on Windows, as the
// profile API is; elsewhere read once for all keys.
class SettingsFile
{
public:
#if defined(Q_OS_WIN)
    explicit SettingsFile(const QString &path)
        : m_file(QDir::toNativeSeparators(path).toStdWString())
    {
    }
#else
    explicit SettingsFile(const QString &path) : m_file(path) {}
#endif

    QString readString(const QString &key, const QString &def) const
    {
#if defined(Q_OS_WIN)
        return QString::fromStdWString(
            m_file.ReadString(Section.toStdWString(), key.toStdWString(), def.toStdWString()));
#else
        return m_file.readString(Section, key, def);
#endif
    }

    bool readBool(const QString &key, bool def) const
    {
        return StrToIntDef(readString(key, QString()), def ? 1 : 0) != 0;
    }

private:
#if defined(Q_OS_WIN)
    win::IniFile m_file;
#else
    ProfileFile m_file;
#endif
};
} // namespace

QString defaultStartUrl()
{
    return QStringLiteral("https://") + QStringLiteral(KESTRUNE_SERVICE_HOST) +
           QStringLiteral("/login");
}

QString ExtractFilePath(const QString &path)
{
#if defined(Q_OS_WIN)
    // Qt writes "/" where the system writes "\".
    return QString::fromStdWString(
        win::ExtractFilePath(QDir::toNativeSeparators(path).toStdWString()));
#else
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    return path.left(cut + 1);
#endif
}

QString settingsPath(const QString &exeName)
{
    return ExtractFilePath(exeName) + QStringLiteral("settings.ini");
}

void readSettingsFrom(const QString &path)
{
    const SettingsFile file(path);
    DefaultURL = file.readString(QStringLiteral("DefaultURL"), defaultStartUrl());
    EnableRightClick = file.readBool(QStringLiteral("EnableRightClick"), false);
    EnableDownloads = file.readBool(QStringLiteral("EnableDownloads"), false);
}

void ReadSettings()
{
    // applicationFilePath() is the executable itself (links resolved), never
    // the working directory.
    readSettingsFrom(settingsPath(QCoreApplication::applicationFilePath()));
}

void releaseSettings()
{
    DefaultURL = QString();
}
