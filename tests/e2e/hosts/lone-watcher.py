#!/usr/bin/python3
"""A StatusNotifierWatcher that nothing draws for, as a session where some
daemon owns the watcher and no panel hosts the items: it takes every item's
registration, lists and announces them, and says no host is registered.
Prints "ready" once it owns the name; runs until ended.
Usage: lone-watcher.py (on DBUS_SESSION_BUS_ADDRESS)"""
import os
import sys

from gi.repository import Gio, GLib

# the watcher's interface, as the hostile-bus stand-ins answer it; no
# __pycache__ left in the source tree
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hostile-bus"))
from busclient import WATCHER as NAME, WATCHER_XML as XML  # noqa: E402

items = []


def emit(bus, signal, service):
    bus.emit_signal(None, "/StatusNotifierWatcher", NAME, signal, GLib.Variant("(s)", (service,)))


def call(bus, sender, path, iface, method, args, invocation):
    if method == "RegisterStatusNotifierItem":
        service = args.unpack()[0]
        # a path alone is registered under the caller's name
        entry = sender + service if service.startswith("/") else service + "/StatusNotifierItem"
        if entry not in items:
            items.append(entry)
            emit(bus, "StatusNotifierItemRegistered", entry)

            def gone(_bus, _name, entry=entry):
                if entry in items:
                    items.remove(entry)
                    emit(bus, "StatusNotifierItemUnregistered", entry)

            Gio.bus_watch_name_on_connection(bus, entry.split("/")[0], Gio.BusNameWatcherFlags.NONE, None, gone)
    invocation.return_value(None)


def prop(bus, sender, path, iface, name):
    return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", False),
            "ProtocolVersion": GLib.Variant("i", 0)}[name]


def acquired(bus, name):
    print("ready", flush=True)


loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.register_object("/StatusNotifierWatcher", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call, prop, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lambda *_: loop.quit())
loop.run()
