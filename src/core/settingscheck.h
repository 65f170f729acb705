#pragma once

#include <string>
#include <string_view>
#include <vector>

// What kestrune-settings --check finds in a settings file.

// Whether the file could be read, and if not, why (the client then reads no
// setting at all).
enum class SettingsFileState { Read, Missing, Folder, Unreadable };

// One line for each setting that the client would not read as written, in
// file order, each "FILE:LINE: what is written; what the client does
// instead", in plain ASCII. None when every line is one the client reads as
// written. fileName only names the file in the lines; bytes are its content
// when state is Read. othersCanRead: users other than its owner may read the
// file, so that a password in it is theirs to read too.
std::vector<std::string> settingsFindings(std::u16string_view fileName, SettingsFileState state,
                                          std::string_view bytes, bool othersCanRead = false);

// Whether url names a password (scheme://user:password@host/).
bool urlHoldsPassword(std::u16string_view url);
