#include "hostpatterns.h"

namespace
{
bool isHostCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'-' || c == u'*';
}

bool isPort(std::u16string_view digits)
{
    if (digits.empty() || digits.size() > 5)
        return false;
    long port = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        port = port * 10 + (c - u'0');
    }
    return port > 0 && port <= 65535;
}

bool isHostPattern(std::u16string_view pattern)
{
    const std::size_t colon = pattern.find(u':');
    const std::u16string_view host = pattern.substr(0, colon);
    if (host.empty() || host.front() == u'-')
        return false;
    for (char16_t c : host)
        if (!isHostCharacter(c))
            return false;
    return colon == std::u16string_view::npos || isPort(pattern.substr(colon + 1));
}
} // namespace

bool isHostPatternList(std::u16string_view value)
{
    if (value.empty())
        return false;
    for (;;) {
        const std::size_t comma = value.find(u',');
        if (!isHostPattern(value.substr(0, comma)))
            return false;
        if (comma == std::u16string_view::npos)
            return true;
        value.remove_prefix(comma + 1);
    }
}
