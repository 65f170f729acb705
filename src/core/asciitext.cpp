#include "asciitext.h"

void appendAscii(std::string &out, char16_t c)
{
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        return;
    }
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(c >> shift) & 0xF];
}

std::string asciiText(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text)
        appendAscii(out, c);
    return out;
}
