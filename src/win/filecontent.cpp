#include "filecontent.h"

#include "windowsapi.h"

namespace win
{

SettingsFileState readFileContent(const std::wstring &path, std::string &bytes)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? SettingsFileState::Missing
                   : SettingsFileState::Unreadable;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return SettingsFileState::Folder;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return SettingsFileState::Unreadable;
    bytes.clear();
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return ok ? SettingsFileState::Read : SettingsFileState::Unreadable;
}

} // namespace win
