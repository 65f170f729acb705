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

namespace
{
char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Glob matching with "*" alone, by backtracking to the last star.
bool globMatches(std::u16string_view pattern, std::u16string_view text)
{
    std::size_t p = 0, t = 0;
    std::size_t star = std::u16string_view::npos, afterStar = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            afterStar = t;
        } else if (p < pattern.size() && lower(pattern[p]) == lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            t = ++afterStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

int portOf(std::u16string_view digits)
{
    int port = 0;
    for (char16_t c : digits)
        port = port * 10 + (c - u'0');
    return port;
}
} // namespace

bool hostMatchesPatternList(std::u16string_view host, int port, std::u16string_view list)
{
    if (host.empty() || !isHostPatternList(list))
        return false;
    for (;;) {
        const std::size_t comma = list.find(u',');
        const std::u16string_view pattern = list.substr(0, comma);
        const std::size_t colon = pattern.find(u':');
        if (globMatches(pattern.substr(0, colon), host) &&
            (colon == std::u16string_view::npos || portOf(pattern.substr(colon + 1)) == port))
            return true;
        if (comma == std::u16string_view::npos)
            return false;
        list.remove_prefix(comma + 1);
    }
}
