#pragma once

#include "core/settingscheck.h"

#include <string>

namespace win
{

// Reads the whole file at path into bytes, shared with writers as the
// profile reader opens it; otherwise tells why it could not.
SettingsFileState readFileContent(const std::wstring &path, std::string &bytes);

} // namespace win
