#include "settings.h"

#include "profilereader.h"
#include "strtointdef.h"

#include <QCoreApplication>

#include <algorithm>

#if defined(Q_OS_WIN)
#include <iterator>
#include <QDir>
#include <windows.h>
#endif

#ifndef KESTRUNE_SERVICE_HOST
#error "KESTRUNE_SERVICE_HOST must name the service's web host"
#endif

QString DefaultURL;
bool EnableRightClick = false;

namespace
{
const QString Section = QStringLiteral("Browser");

// The settings file, read through the system's own reader on Windows, as the
// profile API is; elsewhere read once for both keys.
class SettingsFile
{
public:
#if defined(Q_OS_WIN)
    explicit SettingsFile(const QString &path) : m_path(path) {}
#else
    explicit SettingsFile(const QString &path) : m_file(path) {}
#endif

    QString readString(const QString &key, const QString &def) const
    {
#if defined(Q_OS_WIN)
        // With room for 2047 characters and the null.
        wchar_t buffer[ProfileValueMaxLength + 1];
        const DWORD copied = GetPrivateProfileStringW(
            reinterpret_cast<LPCWSTR>(Section.utf16()), reinterpret_cast<LPCWSTR>(key.utf16()),
            reinterpret_cast<LPCWSTR>(def.utf16()), buffer, DWORD(std::size(buffer)),
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(m_path).utf16()));
        return QString::fromWCharArray(buffer, int(copied));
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
    QString m_path;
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
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')),
                 std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))));
#else
    const int cut = path.lastIndexOf(QLatin1Char('/'));
#endif
    return path.left(cut + 1);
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
