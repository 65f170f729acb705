// kestrune-settings: prints, as one line of JSON, the settings that the client
// beside it would use (or those of the settings file named), read by the
// client's own code, so that a deployment can be checked without starting
// the client. With --check it lists instead what the client would not read as
// written.
#include "core/settingscheck.h"
#include "core/settingskeys.h"
#include "jsonline.h"
#include "settings/regularfile.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringView>

#include <cstddef>
#include <cstdio>
#include <string>

namespace
{
std::u16string utf16(const QString &text)
{
    const QStringView view(text);
    return std::u16string(view.utf16(), static_cast<std::size_t>(view.size()));
}

int printSettings(const QString &path)
{
    readSettingsFrom(path);
    // Every value the client reads, in the order it reads them.
    JsonLine json;
    json.addText(settingskeys::DefaultURL, utf16(DefaultURL));
    json.addSwitch(settingskeys::EnableRightClick, EnableRightClick);
    json.addSwitch(settingskeys::EnableDownloads, EnableDownloads);
    json.addSwitch(settingskeys::EnableNotifications, EnableNotifications);
    json.addSwitch(settingskeys::EnableCamera, EnableCamera);
    json.addSwitch(settingskeys::EnableMicrophone, EnableMicrophone);
    json.addSwitch(settingskeys::EnableScreenSharing, EnableScreenSharing);
    json.addSwitch(settingskeys::EnableClipboardRead, EnableClipboardRead);
    json.addText(settingskeys::AuthServerAllowlist, utf16(AuthServerAllowlist));
    json.addText(settingskeys::AuthNegotiateDelegateAllowlist,
                 utf16(AuthNegotiateDelegateAllowlist));
    json.addText(settingskeys::AutoSelectCertificateIssuer, utf16(AutoSelectCertificateIssuer));
    json.addText(settingskeys::ServiceHosts, utf16(ServiceHosts));
    json.addText(settingskeys::ProxyServer, utf16(ProxyServer));
    json.addText(settingskeys::ProxyPacUrl, utf16(ProxyPacUrl));
    json.addText(settingskeys::ProxyBypassList, utf16(ProxyBypassList));
    std::puts(json.text().c_str());
    return 0;
}

// The file read as the client reads it (readRegularFile), and why not.
int checkSettings(const QString &path)
{
    QByteArray bytes;
    SettingsFileState state = SettingsFileState::Read;
    const QFileInfo file(path);
    const bool othersCanRead =
        file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!readRegularFile(path, bytes)) {
        const QFileInfo info(path);
        state = !info.exists() ? SettingsFileState::Missing
                : info.isDir() ? SettingsFileState::Folder
                               : SettingsFileState::Unreadable;
    }
    const auto findings = settingsFindings(
        utf16(path), state,
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), othersCanRead);
    for (const std::string &finding : findings)
        std::puts(finding.c_str());
    return findings.empty() ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool check = !arguments.isEmpty() && arguments.first() == QLatin1String("--check");
    if (check)
        arguments.removeFirst();
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments.first().startsWith(u'-'))) {
        std::fputs(settingskeys::ToolUsage, stderr);
        return 2;
    }
    const QString path = arguments.isEmpty() ? settingsPath(QCoreApplication::applicationFilePath())
                                             : arguments.first();
    const int status = check ? checkSettings(path) : printSettings(path);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : 1;
}
