#include "sessionbus.h"

#include "displayopening.h"

#include <QtGlobal>

const char NoSessionBusAddress[] = "disabled:";

bool sessionBusGiven(const QByteArray &address, bool userBusSocket)
{
    // libdbus starts a bus of its own for an empty address too.
    return !address.isEmpty() || userBusSocket;
}

bool hasSessionBus()
{
    return qgetenv("DBUS_SESSION_BUS_ADDRESS") != NoSessionBusAddress;
}

void tellWithoutSessionBus()
{
    if (!hasSessionBus())
        tellStandardError(QStringLiteral("no session bus: desktop notifications are off"));
}
