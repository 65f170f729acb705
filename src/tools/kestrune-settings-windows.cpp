// kestrune-settings on Windows: the settings that the client beside it would
// use, read through the system's profile reader as the client reads them, as
// one line of JSON. Needs no Qt, so it runs from any copy of the client's
// folder, with or without the Qt libraries.
#include "core/settingskeys.h"
#include "jsonline.h"
#include "win/inifile.h"
#include "win/settingspath.h"
#include "win/windowsapi.h"

#include <cstdio>
#include <string>

namespace
{
// The profile reader looks for a file named without a full path in the
// Windows folder; a path typed by the user means the working directory.
std::wstring fullPath(const std::wstring &path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

std::u16string utf16(const std::wstring &text)
{
    return std::u16string(text.begin(), text.end());
}
} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc > 2 || (argc == 2 && argv[1][0] == L'-')) {
        std::fputs(settingskeys::ToolUsage, stderr);
        return 2;
    }
    const win::IniFile file(argc == 2 ? fullPath(argv[1]) : win::settingsPath());
    using settingskeys::wide;
    const std::wstring section = wide(settingskeys::Section);
    // Every value the client reads, in the order it reads them.
    JsonLine json;
    const auto readSwitch = [&](const char *key, bool def) {
        json.addSwitch(key, file.ReadBool(section, wide(key), def));
    };
    json.addText(settingskeys::DefaultURL,
                 utf16(file.ReadString(section, wide(settingskeys::DefaultURL),
                                       wide(settingskeys::DefaultStartUrl))));
    readSwitch(settingskeys::EnableRightClick, settingskeys::EnableRightClickDefault);
    readSwitch(settingskeys::EnableDownloads, settingskeys::EnableDownloadsDefault);
    readSwitch(settingskeys::EnableNotifications, settingskeys::EnableNotificationsDefault);
    std::puts(json.text().c_str());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
