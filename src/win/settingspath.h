#pragma once

#include "windowsapi.h"

#include <string>

namespace win
{

// The full path of a loaded module's file, as the system reports it
// (GetModuleFileNameW); empty when it reports none.
std::wstring moduleFilePath(HMODULE module);

// The full path of the running executable: the process's own module.
std::wstring executablePath();

// Leading part of path up to and including its last "\" or ":"; empty when it
// has neither.
std::wstring ExtractFilePath(const std::wstring &path);

// settings.ini in the folder of the running executable.
std::wstring settingsPath();

} // namespace win
