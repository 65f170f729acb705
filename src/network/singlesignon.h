#pragma once

#include <QByteArray>
#include <QString>

// Chromium's switches that let servers sign in with the desk's Kerberos
// ticket (Negotiate) and have it delegated, each under every name an engine
// of ours reads: Chromium 102 (Qt 6.4) knows only the "-whitelist" names,
// later ones only the "-allowlist" names. A list that is not one of host
// patterns (core/hostpatterns.h) gives no switch; so does an empty one, and
// the engine then offers the ticket to no server. Qt WebEngine hands its
// network service no delegation list (6.4 seen, later sources alike): the
// delegation switches wait for an engine that reads them.
QByteArray singleSignOnSwitches(const QString &servers, const QString &delegates);

// Appends those switches for the settings read (settings.h) to the engine's
// flags, after the user's own; to be called before the engine starts.
void passSingleSignOnServers();
