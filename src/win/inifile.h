#pragma once

#include <string>

namespace win
{

// A profile (INI) file read through the system's own reader: every look-up is
// one GetPrivateProfileStringW call on the file, which is not held open.
class IniFile
{
public:
    // fileName should be a full path: the system looks for any other in the
    // Windows folder.
    explicit IniFile(std::wstring fileName);

    // Characters of the buffer each look-up passes, the terminating null's
    // included: a value yields at most its first 2047.
    static constexpr unsigned long BufferLength = 2048;

    // The key's value in section, or def when the file, the section or the key
    // is absent.
    std::wstring ReadString(const std::wstring &section, const std::wstring &key,
                            const std::wstring &def) const;
    // The key read as a text with the empty text as default, converted by
    // StrToIntDef with def.
    int ReadInteger(const std::wstring &section, const std::wstring &key, int def) const;
    // ReadInteger with def as 1 or 0; true when the integer is non-zero.
    bool ReadBool(const std::wstring &section, const std::wstring &key, bool def) const;

private:
    std::wstring m_fileName;
};

} // namespace win
