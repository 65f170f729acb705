#include "inifile.h"

#include "core/strtointdefcore.h"
#include "windowsapi.h"

#include <utility>

namespace win
{

IniFile::IniFile(std::wstring fileName) : m_fileName(std::move(fileName)) {}

std::wstring IniFile::ReadString(const std::wstring &section, const std::wstring &key,
                                 const std::wstring &def) const
{
    wchar_t buffer[BufferLength];
    const DWORD copied = GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buffer,
                                                  BufferLength, m_fileName.c_str());
    return std::wstring(buffer, copied);
}

int IniFile::ReadInteger(const std::wstring &section, const std::wstring &key, int def) const
{
    // wchar_t is a UTF-16 code unit on Windows.
    const std::wstring value = ReadString(section, key, std::wstring());
    const std::u16string text(value.begin(), value.end());
    return StrToIntDef(text, def);
}

bool IniFile::ReadBool(const std::wstring &section, const std::wstring &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

} // namespace win
