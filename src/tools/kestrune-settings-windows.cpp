// kestrune-settings on Windows: the settings that the client beside it would
// use, read through the system's profile reader as the client reads them, as
// one line of JSON; with --check, what the client would not read as written.
// Needs no Qt, so it runs from any copy of the client's folder, with or
// without the Qt libraries.
#include "core/hostpatterns.h"
#include "core/settingscheck.h"
#include "core/settingskeys.h"
#include "jsonline.h"
#include "win/filecontent.h"
#include "win/inifile.h"
#include "win/settingspath.h"
#include "win/windowsapi.h"

#include <cstdio>
#include <string>
#include <vector>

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

int printSettings(const std::wstring &path)
{
    const win::IniFile file(path);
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
    readSwitch(settingskeys::EnableCamera, settingskeys::EnableCameraDefault);
    readSwitch(settingskeys::EnableMicrophone, settingskeys::EnableMicrophoneDefault);
    readSwitch(settingskeys::EnableScreenSharing, settingskeys::EnableScreenSharingDefault);
    readSwitch(settingskeys::EnableClipboardRead, settingskeys::EnableClipboardReadDefault);
    // As the client passes them on: nothing for what is no list of host patterns.
    const auto readHostPatterns = [&](const char *key) {
        const std::u16string value = utf16(file.ReadString(section, wide(key), std::wstring()));
        json.addText(key, isHostPatternList(value) ? value : std::u16string());
    };
    readHostPatterns(settingskeys::AuthServerAllowlist);
    readHostPatterns(settingskeys::AuthNegotiateDelegateAllowlist);
    json.addText(settingskeys::AutoSelectCertificateIssuer,
                 utf16(file.ReadString(section, wide(settingskeys::AutoSelectCertificateIssuer),
                                       std::wstring())));
    readHostPatterns(settingskeys::ServiceHosts);
    for (const char *key :
         {settingskeys::ProxyServer, settingskeys::ProxyPacUrl, settingskeys::ProxyBypassList})
        json.addText(key, utf16(file.ReadString(section, wide(key), std::wstring())));
    std::puts(json.text().c_str());
    return 0;
}

// shownName names the file in the findings, as the user gave it.
int checkSettings(const std::wstring &path, const std::wstring &shownName)
{
    std::string bytes;
    const SettingsFileState state = win::readFileContent(path, bytes);
    const std::vector<std::string> findings = settingsFindings(utf16(shownName), state, bytes);
    for (const std::string &finding : findings)
        std::puts(finding.c_str());
    return findings.empty() ? 0 : 1;
}
} // namespace

int wmain(int argc, wchar_t *argv[])
{
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const bool check = !arguments.empty() && arguments.front() == L"--check";
    if (check)
        arguments.erase(arguments.begin());
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments.front().rfind(L'-', 0) == 0)) {
        std::fputs(settingskeys::ToolUsage, stderr);
        return 2;
    }
    const std::wstring given = arguments.empty() ? win::settingsPath() : arguments.front();
    const std::wstring path = arguments.empty() ? given : fullPath(given);
    const int status = check ? checkSettings(path, given) : printSettings(path);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : 1;
}
