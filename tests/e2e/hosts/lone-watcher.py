#!/usr/bin/python3
"""A StatusNotifierWatcher that nothing draws for, as a session where some
daemon owns the watcher and no panel hosts the items: it takes every item's
registration, lists and announces them, and says no host is registered.
Prints "ready" once it owns the name; runs until ended.
Usage: lone-watcher.py (on DBUS_SESSION_BUS_ADDRESS)"""
from gi.repository import Gio, GLib

NAME = "org.kde.StatusNotifierWatcher"
XML = """<node><interface name="org.kde.StatusNotifierWatcher">
 <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
 <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
 <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
 <property name="ProtocolVersion" type="i" access="read"/>
 <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
 <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""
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
