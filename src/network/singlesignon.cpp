/*
 * Turns two lists of host patterns into command-line switches for the engine and appends them to
 * its flags. Each list is checked by itself, so one that is turned down does not keep the other
 * out.
 */
#include "singlesignon.h"

#include "core/hostpatterns.h"
#include "settings/settings.h"
#include "startup/engineenvironment.h"

#include <initializer_list>

namespace
{
void addSwitches(QByteArray &flags, const QString &patterns,
                 std::initializer_list<const char *> names)
{
    if (!isHostPatternList(patterns.toStdU16String()))
        return;
    for (const char *name : names) {
        // The space goes only between switches, so the delegates' ones can follow whether or not
        // the servers' list gave any.
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--" + QByteArray(name) + '=' + patterns.toLatin1();
    }
}
} // namespace

QByteArray singleSignOnSwitches(const QString &servers, const QString &delegates)
{
    QByteArray flags;
    addSwitches(flags, servers, {"auth-server-whitelist", "auth-server-allowlist"});
    addSwitches(flags, delegates,
                {"auth-negotiate-delegate-whitelist", "auth-negotiate-delegate-allowlist"});
    return flags;
}

void passSingleSignOnServers()
{
    appendEngineSwitches(singleSignOnSwitches(AuthServerAllowlist, AuthNegotiateDelegateAllowlist));
}
