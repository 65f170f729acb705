#pragma once

#include <string>
#include <string_view>

// Appends c as it is when it is printable ASCII, otherwise as a \u escape of
// the code unit, so that any text, even one that is no valid Unicode, comes
// out in plain ASCII and alike on every platform.
void appendAscii(std::string &out, char16_t c);

// text, every code unit through appendAscii().
std::string asciiText(std::u16string_view text);
