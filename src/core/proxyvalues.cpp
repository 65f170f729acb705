#include "proxyvalues.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<std::string> split(const std::string &text, const std::string &separators)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

bool isHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool validPort(const std::string &port)
{
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long n = std::strtol(port.c_str(), nullptr, 10);
    return n >= 1 && n <= 65535;
}

// host, [v6] or host:port, [v6]:port; wildcards where allowed.
bool validHostPort(const std::string &text, bool wildcards, bool portRequired)
{
    std::string host = text, port;
    if (!host.empty() && host.front() == '[') {
        const std::size_t end = host.find(']');
        if (end == std::string::npos || end < 3)
            return false;
        const std::string rest = host.substr(end + 1);
        const std::string v6 = host.substr(1, end - 1);
        if (!std::all_of(v6.begin(), v6.end(), [](char c) {
                return c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                       (c >= 'A' && c <= 'F');
            }))
            return false;
        if (rest.empty())
            return !portRequired;
        return rest.front() == ':' && validPort(rest.substr(1));
    }
    const std::size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
        if (!validPort(port))
            return false;
    } else if (portRequired) {
        return false;
    }
    return !host.empty() && host.front() != '-' && host.front() != '.' &&
           std::all_of(host.begin(), host.end(),
                       [wildcards](char c) { return isHostChar(c) || (wildcards && c == '*'); });
}

// ASCII without white space, quotes or a leading "-", or why not.
std::string switchTextProblem(std::u16string_view value, std::string &ascii)
{
    if (value.empty())
        return "is empty";
    for (char16_t c : value) {
        if (c <= 0x20 || c >= 0x7f)
            return "holds white space or characters other than ASCII";
        if (c == u'"' || c == u'\'' || c == u'\\')
            return "holds quotes or a backslash";
        ascii += static_cast<char>(c);
    }
    if (ascii.front() == '-')
        return "starts with \"-\"";
    return std::string();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return text;
}

bool validProxy(const std::string &proxy)
{
    std::string rest = proxy;
    const std::size_t scheme = proxy.find("://");
    if (scheme != std::string::npos) {
        const std::string name = lower(proxy.substr(0, scheme));
        rest = proxy.substr(scheme + 3);
        if (name == "direct")
            return rest.empty();
        if (name != "http" && name != "https" && name != "socks" && name != "socks4" &&
            name != "socks5")
            return false;
    }
    return validHostPort(rest, false, false);
}
} // namespace

std::string proxyServerProblem(std::u16string_view value)
{
    std::string text;
    const std::string problem = switchTextProblem(value, text);
    if (!problem.empty())
        return problem;
    const std::vector<std::string> rules = split(text, ";");
    for (const std::string &rule : rules) {
        std::string proxies = rule;
        const std::size_t equals = rule.find('=');
        if (equals != std::string::npos) {
            const std::string scheme = lower(rule.substr(0, equals));
            if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "socks")
                return "names the URL scheme \"" + rule.substr(0, equals) +
                       "\" (http, https, ftp or socks)";
            proxies = rule.substr(equals + 1);
        } else if (rules.size() > 1) {
            return "mixes a proxy for every URL with proxies per scheme";
        }
        for (const std::string &proxy : split(proxies, ","))
            if (!validProxy(proxy))
                return "\"" + proxy + "\" is not a proxy (host:port or scheme://host:port)";
    }
    return std::string();
}

std::string proxyPacUrlProblem(std::u16string_view value)
{
    std::string text;
    const std::string problem = switchTextProblem(value, text);
    if (!problem.empty())
        return problem;
    const std::string url = lower(text);
    const std::string why = "is not an http, https or file URL of a PAC script";
    if (url.rfind("file:///", 0) == 0)
        return url.size() > 8 ? std::string() : why;
    std::size_t start = 0;
    if (url.rfind("http://", 0) == 0)
        start = 7;
    else if (url.rfind("https://", 0) == 0)
        start = 8;
    else
        return why;
    const std::string authority = text.substr(start, text.find_first_of("/?#", start) - start);
    const std::string host = authority.substr(authority.rfind('@') + 1);
    return validHostPort(host, false, false) ? std::string() : why;
}

std::string proxyBypassListProblem(std::u16string_view value)
{
    std::string text;
    const std::string problem = switchTextProblem(value, text);
    if (!problem.empty())
        return problem;
    for (const std::string &entry : split(text, ";,")) {
        if (entry.empty())
            continue;
        if (entry == "<local>" || entry == "<-loopback>")
            continue;
        std::string rest = entry;
        const std::size_t scheme = rest.find("://");
        if (scheme != std::string::npos)
            rest = rest.substr(scheme + 3);
        const std::size_t slash = rest.find('/');
        bool valid = false;
        if (slash != std::string::npos) {
            // A CIDR block: an address and the length of its prefix.
            const std::string bits = rest.substr(slash + 1);
            valid = !bits.empty() && bits.size() <= 3 &&
                    std::all_of(bits.begin(), bits.end(),
                                [](char c) { return c >= '0' && c <= '9'; }) &&
                    std::atoi(bits.c_str()) <= 128 &&
                    validHostPort(rest.substr(0, slash), false, false);
        } else {
            valid = validHostPort(rest, true, false);
        }
        if (!valid)
            return "\"" + entry +
                   "\" is not a host, a pattern such as *.corp.example, <local> or a CIDR block";
    }
    return std::string();
}
