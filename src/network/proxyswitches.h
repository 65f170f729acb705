#pragma once

#include <QByteArray>
#include <QString>

// The engine's proxy switches for what settings.ini gives: --proxy-server,
// --proxy-pac-url and --proxy-bypass-list, each only for a value the engine
// would take (core/proxyvalues.h), so that no value can bring in another
// switch. Empty without any.
QByteArray proxySwitches(const QString &server, const QString &pacUrl, const QString &bypassList);

// Appends proxySwitches() of the settings read (settings.h) to the engine's
// flags, after the user's own; to be called before the engine starts.
void addProxySwitches();
