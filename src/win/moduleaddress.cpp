#include "moduleaddress.h"

#include "settingspath.h"
#include "windowsapi.h"

namespace win
{

ModuleOffset moduleOffset(const void *address)
{
    ModuleOffset result;
    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                            GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                        static_cast<LPCWSTR>(address), &module))
        return result;
    result.found = true;
    result.offset =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
    const std::wstring path = moduleFilePath(module);
    result.fileName = path.substr(ExtractFilePath(path).size());
    return result;
}

} // namespace win
