#pragma once

#include <QByteArray>
#include <QString>

// The session bus address that makes D-Bus give up at once: neither libdbus
// nor GLib knows its transport, so neither starts a bus of its own, as
// libdbus's autolaunch would (a dbus-daemon that outlives the client, and a
// file below ~/.dbus).
extern const char NoSessionBusAddress[];

// Whether a session bus is given: an address, else the bus socket of the
// user's runtime folder, which libdbus and GLib try before a bus of their own.
bool sessionBusGiven(const QByteArray &address, bool userBusSocket);

// Whether the client may use the session bus: false once D-Bus was told there
// is none.
bool hasSessionBus();

// Says once on standard error, when the client has no session bus, that
// desktop notifications are off. Once the display is open, so that a client
// that cannot open one says that alone, and while the DisplayOpening lives.
void tellWithoutSessionBus();
