#include "settingspath.h"

#include "core/settingskeys.h"

namespace win
{

std::wstring moduleFilePath(HMODULE module)
{
    // A path may be longer than MAX_PATH; a full buffer means it was cut.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(module, path.data(), size);
        if (length == 0)
            return std::wstring();
        if (length < size) {
            path.resize(length);
            return path;
        }
        if (size >= 0x10000) // longer than any path the system has
            return std::wstring();
        path.resize(path.size() * 2);
    }
}

std::wstring executablePath()
{
    return moduleFilePath(nullptr);
}

std::wstring ExtractFilePath(const std::wstring &path)
{
    const std::size_t cut = path.find_last_of(L"\\:");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring settingsPath()
{
    return ExtractFilePath(executablePath()) + settingskeys::wide(settingskeys::FileName);
}

} // namespace win
