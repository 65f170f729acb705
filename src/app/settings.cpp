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

bool readBool(const QString &path, const QString &key, bool def)
{
    return StrToIntDef(readProfileString(path, Section, key, QString()), def ? 1 : 0) != 0;
}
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
    DefaultURL = readString(path, QStringLiteral("DefaultURL"), defaultStartUrl());
    EnableRightClick = readBool(path, QStringLiteral("EnableRightClick"), false);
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
