#include "profilelines.h"

#include <cstddef>

namespace
{

constexpr char16_t Replacement = 0xFFFD;

bool isBlank(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

bool startsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

// Decoded by the rules of Unicode's "maximal subpart" replacement closely
// enough for the syntax: ASCII bytes always stand for themselves.
std::u16string fromUtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07u, least = 0x10000;
        }
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= size;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            text += Replacement;
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (code >> 10));
            text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
        i += static_cast<std::size_t>(length);
    }
    return text;
}

// An odd last byte is dropped.
std::u16string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

std::u16string decode(std::string_view bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return fromUtf8(bytes.substr(3));
    if (startsWith(bytes, "\xFF\xFE"))
        return fromUtf16(bytes.substr(2), false);
    if (startsWith(bytes, "\xFE\xFF"))
        return fromUtf16(bytes.substr(2), true);
    return fromUtf8(bytes);
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view beforeNul(std::u16string_view text)
{
    return text.substr(0, text.find(u'\0'));
}

std::u16string nameOf(std::u16string_view text)
{
    return std::u16string(beforeNul(trimmed(text)));
}

std::u16string valueOf(std::u16string_view text)
{
    std::u16string_view value = beforeNul(trimmed(text));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::u16string(value);
}

ProfileLine lineOf(int number, std::u16string_view text)
{
    ProfileLine line;
    line.number = number;
    line.text = std::u16string(text);
    const std::size_t close = text.rfind(u']');
    if (text.front() == u'[' && close != std::u16string_view::npos && close > 0) {
        line.kind = ProfileLine::Kind::Section;
        line.name = nameOf(text.substr(1, close - 1));
        return line;
    }
    const std::size_t equals = text.find(u'=');
    if (equals != std::u16string_view::npos) {
        line.kind = ProfileLine::Kind::Entry;
        line.name = nameOf(text.substr(0, equals));
        line.value = valueOf(text.substr(equals + 1));
    }
    return line;
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

std::vector<ProfileLine> profileLines(std::string_view bytes)
{
    const std::u16string text = decode(bytes);
    const std::u16string_view all(text);
    std::vector<ProfileLine> lines;
    int number = 1;
    std::size_t next = 0;
    while (next < all.size()) {
        const std::size_t begin = next;
        while (next < all.size() && !isLineBreak(all[next]))
            ++next;
        const std::u16string_view line = trimmed(all.substr(begin, next - begin));
        if (!line.empty())
            lines.push_back(lineOf(number, line));
        if (next < all.size()) {
            // CR LF is one line break.
            if (all[next] == u'\r' && next + 1 < all.size() && all[next + 1] == u'\n')
                ++next;
            ++next;
            ++number;
        }
    }
    return lines;
}

bool sameProfileName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}
