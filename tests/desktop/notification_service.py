"""A stand-in for the desktop's notification service on the session bus.

Usage: notification_service.py LOG [FOCUS_LOG]
Owns org.freedesktop.Notifications, appends each Notify call to LOG as one line of JSON
(hint values as [D-Bus type, value]) and each CloseNotification call as a line
{"CloseNotification": ID}, and prints "ready" once it owns the name. The ids it gives
count up from 41, so that an id passed back cannot be a default of 0 or 1. With
FOCUS_LOG, each notification also shows in an ordinary X window of its own (xev), which
writes its focus events to FOCUS_LOG and goes when the service ends, however it ends.
"""
import ctypes
import json
import signal
import subprocess
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, log, focus_log):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.log = log
        self.focus_log = focus_log
        self.sent = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        call = {
            "app_name": app_name,
            "replaces_id": int(replaces_id),
            "app_icon": app_icon,
            "summary": summary,
            "body": body,
            "actions": list(actions),
            "hints": {key: [type(value).__name__, value] for key, value in hints.items()},
            "expire_timeout": int(expire_timeout),
        }
        with open(self.log, "a", encoding="utf-8") as log:
            log.write(json.dumps(call, ensure_ascii=False, sort_keys=True) + "\n")
        self.sent += 1
        if self.focus_log:
            show_window(self.focus_log)
        return 40 + self.sent

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ["stand-in", "zok tests", "1", "1.2"]

    @dbus.service.method(INTERFACE, in_signature="u")
    def CloseNotification(self, notification_id):
        with open(self.log, "a", encoding="utf-8") as log:
            log.write(json.dumps({"CloseNotification": int(notification_id)}) + "\n")


def end_with_parent():
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def show_window(focus_log):
    with open(focus_log, "a", encoding="utf-8") as log:
        subprocess.Popen(["xev", "-name", "notification", "-geometry", "240x80+760+20", "-event", "focus"],
                         stdout=log, stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Both are held while the loop runs: the name and the object live as long as they do.
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)  # noqa: F841
    service = Notifications(bus, sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)  # noqa: F841
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
