"""A desktop notification service for the tests: org.freedesktop.Notifications
on the session bus that DBUS_SESSION_BUS_ADDRESS names, as a desktop's server
offers it, recording every call as a line of JSON in the file RECORD. A
notification whose summary starts with "click" is clicked (ActionInvoked with
the "default" action) half a second after it is shown, as a person would.

  notifications.py RECORD

Prints "ready" once it owns the name.
"""

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.last = 0

    def log(self, entry):
        with open(self.record, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        if replaces:
            nid = int(replaces)
        else:
            self.last += 1
            nid = self.last
        image = hints.get("image-data")
        self.log({"call": "Notify", "id": nid, "app": str(app), "summary": str(summary),
                  "body": str(body), "actions": [str(a) for a in actions],
                  "image": None if image is None else [int(image[0]), int(image[1]),
                                                       len(image[6])]})
        if str(summary).startswith("click"):
            GLib.timeout_add(500, self.click, nid)
        return nid

    def click(self, nid):
        self.log({"call": "click", "id": nid})
        self.ActionInvoked(nid, "default")
        return False

    @dbus.service.method(INTERFACE, in_signature="u")
    def CloseNotification(self, nid):
        self.log({"call": "CloseNotification", "id": int(nid)})
        self.NotificationClosed(nid, 3)

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("recorder", "Kestrune tests", "1", "1.2")

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, nid, action):
        pass

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus)  # noqa: F841 (held while it runs)
    Server(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
