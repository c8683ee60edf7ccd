# Holds a bus name ":1.K" and uses up the names after it until the next client
# gets ":1.K0": the clients that come next have names that ":1.K" begins.
# Prints the held name and then "ready"; leaves the bus when it is ended.
# Usage: python3 name-prefix-holder.py BUS_ADDRESS
import signal
import sys

from gi.repository import Gio


def connect(address):
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def number(connection):
    return int(connection.get_unique_name().rsplit(".", 1)[1])


address = sys.argv[1]
held = connect(address)
print(held.get_unique_name(), flush=True)
first = number(held) * 10
while True:
    spare = connect(address)
    used = number(spare)
    spare.close_sync(None)
    if used >= first - 1:
        break
print("ready", flush=True)
signal.pause()
