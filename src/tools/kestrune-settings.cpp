// kestrune-settings: prints, as one line of JSON, the settings that the client
// beside it would use (or those of the settings file named), read by the
// client's own code, so that a deployment can be checked without starting
// the client.
#include "core/settingskeys.h"
#include "jsonline.h"
#include "settings/settings.h"

#include <QCoreApplication>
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
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 2 || (arguments.size() == 2 && arguments.at(1).startsWith(u'-'))) {
        std::fputs(settingskeys::ToolUsage, stderr);
        return 2;
    }
    readSettingsFrom(arguments.size() == 2 ? arguments.at(1)
                                           : settingsPath(QCoreApplication::applicationFilePath()));

    // Every value the client reads, in the order it reads them.
    JsonLine json;
    json.addText(settingskeys::DefaultURL, utf16(DefaultURL));
    json.addSwitch(settingskeys::EnableRightClick, EnableRightClick);
    json.addSwitch(settingskeys::EnableDownloads, EnableDownloads);
    json.addSwitch(settingskeys::EnableNotifications, EnableNotifications);
    std::puts(json.text().c_str());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
