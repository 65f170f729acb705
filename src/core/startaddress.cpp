#include "startaddress.h"

#include <cstddef>

namespace
{
bool isC0ControlOrSpace(char16_t c)
{
    return c <= 0x20;
}

bool isTabOrNewline(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

bool isAsciiAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSchemeChar(char16_t c)
{
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
}

bool sameAscii(std::u16string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t folded = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        if (folded != static_cast<unsigned char>(lower[i]))
            return false;
    }
    return true;
}

// The code points that the URL Standard forbids in a host, "%" aside (the
// engine decodes it first).
bool isForbiddenInHost(char16_t c)
{
    return c <= 0x20 || c == 0x7F ||
           std::u16string_view(u"#/:<>?@[\\]^|").find(c) != std::u16string_view::npos;
}

bool validPort(std::u16string_view port)
{
    long value = 0;
    for (const char16_t c : port) {
        if (!isAsciiDigit(c))
            return false;
        value = value * 10 + (c - u'0');
        if (value > 65535)
            return false;
    }
    return true;
}

// What follows "http:" or "https:": slashes of either kind, then
// [user[:password]@]host[:port], then a path, query or fragment.
bool validWebAuthority(std::u16string_view rest)
{
    std::size_t begin = 0;
    while (begin < rest.size() && (rest[begin] == u'/' || rest[begin] == u'\\'))
        ++begin;
    std::u16string_view authority = rest.substr(begin);
    authority = authority.substr(0, authority.find_first_of(u"/\\?#"));
    const std::size_t at = authority.rfind(u'@');
    if (at != std::u16string_view::npos)
        authority.remove_prefix(at + 1);

    std::u16string_view host = authority;
    std::u16string_view port;
    if (!host.empty() && host.front() == u'[') {
        const std::size_t close = host.find(u']');
        if (close == std::u16string_view::npos)
            return false;
        port = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!port.empty() && port.front() != u':')
            return false;
        return !host.empty() && validPort(port.empty() ? port : port.substr(1));
    }
    const std::size_t colon = host.find(u':');
    if (colon != std::u16string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.empty() || !validPort(port))
        return false;
    for (const char16_t c : host)
        if (isForbiddenInHost(c))
            return false;
    return true;
}
} // namespace

std::u16string urlTextOf(std::u16string_view text)
{
    while (!text.empty() && isC0ControlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isC0ControlOrSpace(text.back()))
        text.remove_suffix(1);
    std::u16string cleaned;
    cleaned.reserve(text.size());
    for (const char16_t c : text)
        if (!isTabOrNewline(c))
            cleaned += c;
    return cleaned;
}

StartAddress startAddressOf(std::u16string_view url)
{
    if (url.empty())
        return StartAddress::Empty;
    std::size_t colon = 0;
    if (isAsciiAlpha(url.front())) {
        colon = 1;
        while (colon < url.size() && isSchemeChar(url[colon]))
            ++colon;
    }
    if (colon == 0 || colon == url.size() || url[colon] != u':')
        return StartAddress::NoScheme;
    const std::u16string_view scheme = url.substr(0, colon);
    if (!sameAscii(scheme, "http") && !sameAscii(scheme, "https"))
        return StartAddress::OtherScheme;
    return validWebAuthority(url.substr(colon + 1)) ? StartAddress::Web : StartAddress::BadWebUrl;
}
