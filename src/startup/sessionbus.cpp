#include "sessionbus.h"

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

QString noSessionBusText()
{
    return QStringLiteral(
        "no session bus (DBUS_SESSION_BUS_ADDRESS is not set): desktop notifications are off");
}
