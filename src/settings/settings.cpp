#include "settings.h"

#include "core/hostpatterns.h"
#include "core/settingskeys.h"
#include "settingsfile.h"
#include "strtointdef.h"

#include <QCoreApplication>

QString DefaultURL;
bool EnableRightClick = settingskeys::EnableRightClickDefault;
bool EnableDownloads = settingskeys::EnableDownloadsDefault;
bool EnableNotifications = settingskeys::EnableNotificationsDefault;
bool EnableCamera = settingskeys::EnableCameraDefault;
bool EnableMicrophone = settingskeys::EnableMicrophoneDefault;
bool EnableScreenSharing = settingskeys::EnableScreenSharingDefault;
bool EnableClipboardRead = settingskeys::EnableClipboardReadDefault;
QString AuthServerAllowlist;
QString AuthNegotiateDelegateAllowlist;
QString AutoSelectCertificateIssuer;
QString ServiceHosts;
QString ProxyServer;
QString ProxyPacUrl;
QString ProxyBypassList;

namespace
{
bool readSwitch(const SettingsFile &file, const char *key, bool def)
{
    return StrToIntDef(file.readString(QLatin1String(key), QString()), def ? 1 : 0) != 0;
}

QString readHostPatterns(const SettingsFile &file, const char *key)
{
    const QString value = file.readString(QLatin1String(key), QString());
    return isHostPatternList(value.toStdU16String()) ? value : QString();
}
} // namespace

QString defaultStartUrl()
{
    return QLatin1String(settingskeys::DefaultStartUrl);
}

QString settingsPath(const QString &exeName)
{
    return ExtractFilePath(exeName) + QLatin1String(settingskeys::FileName);
}

void readSettingsFrom(const QString &path)
{
    const SettingsFile file(path);
    DefaultURL = file.readString(QLatin1String(settingskeys::DefaultURL), defaultStartUrl());
    EnableRightClick =
        readSwitch(file, settingskeys::EnableRightClick, settingskeys::EnableRightClickDefault);
    EnableDownloads =
        readSwitch(file, settingskeys::EnableDownloads, settingskeys::EnableDownloadsDefault);
    EnableNotifications = readSwitch(file, settingskeys::EnableNotifications,
                                     settingskeys::EnableNotificationsDefault);
    EnableCamera = readSwitch(file, settingskeys::EnableCamera, settingskeys::EnableCameraDefault);
    EnableMicrophone =
        readSwitch(file, settingskeys::EnableMicrophone, settingskeys::EnableMicrophoneDefault);
    EnableScreenSharing = readSwitch(file, settingskeys::EnableScreenSharing,
                                     settingskeys::EnableScreenSharingDefault);
    EnableClipboardRead = readSwitch(file, settingskeys::EnableClipboardRead,
                                     settingskeys::EnableClipboardReadDefault);
    AuthServerAllowlist = readHostPatterns(file, settingskeys::AuthServerAllowlist);
    AuthNegotiateDelegateAllowlist =
        readHostPatterns(file, settingskeys::AuthNegotiateDelegateAllowlist);
    AutoSelectCertificateIssuer =
        file.readString(QLatin1String(settingskeys::AutoSelectCertificateIssuer), QString());
    ServiceHosts = readHostPatterns(file, settingskeys::ServiceHosts);
    ProxyServer = file.readString(QLatin1String(settingskeys::ProxyServer), QString());
    ProxyPacUrl = file.readString(QLatin1String(settingskeys::ProxyPacUrl), QString());
    ProxyBypassList = file.readString(QLatin1String(settingskeys::ProxyBypassList), QString());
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
    AuthServerAllowlist = QString();
    AuthNegotiateDelegateAllowlist = QString();
    ServiceHosts = QString();
    AutoSelectCertificateIssuer = QString();
    ProxyServer = QString();
    ProxyPacUrl = QString();
    ProxyBypassList = QString();
}
