#include "systemerror.h"

#include "windowsapi.h"

namespace win
{

std::wstring SysErrorMessage(unsigned long code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer)
        text.assign(buffer, length);
    LocalFree(buffer);
    // The system's texts end in ".\r\n"; whoever shows one adds its own stop.
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.pop_back();
    return text;
}

std::wstring osErrorText(unsigned long code)
{
    return L"System Error.  Code: " + std::to_wstring(code) + L".\n" + SysErrorMessage(code);
}

} // namespace win
