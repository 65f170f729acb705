#include "proxyswitches.h"

#include "core/proxyvalues.h"
#include "settings/settings.h"
#include "startup/engineenvironment.h"

#include <string>

namespace
{
std::u16string utf16(const QString &text)
{
    return text.toStdU16String();
}

void add(QByteArray &switches, const char *name, const QString &value,
         std::string (*problem)(std::u16string_view))
{
    if (value.isEmpty() || !problem(utf16(value)).empty())
        return;
    if (!switches.isEmpty())
        switches += ' ';
    switches += name + ('=' + value.toLatin1());
}
} // namespace

QByteArray proxySwitches(const QString &server, const QString &pacUrl, const QString &bypassList)
{
    QByteArray switches;
    add(switches, "--proxy-server", server, proxyServerProblem);
    add(switches, "--proxy-pac-url", pacUrl, proxyPacUrlProblem);
    add(switches, "--proxy-bypass-list", bypassList, proxyBypassListProblem);
    return switches;
}

void addProxySwitches()
{
    appendEngineSwitches(proxySwitches(ProxyServer, ProxyPacUrl, ProxyBypassList));
}
