#!/usr/bin/env python3
"""A hostile or buggy client of the session bus, written on the raw protocol so
that it can do what a library would not: send without ever reading the
replies, answer nothing, or drop what it has just taken.

  busclient.py watcher MODE          own the watcher's name; MODE: silent
                                     (answers nothing), unanswered (answers all
                                     but the registration), dropper (takes each
                                     item and drops it at once), hostless
                                     (takes and keeps them, and draws none, as
                                     kded5's and GNOME Flashback's watchers),
                                     good (takes and keeps them, and reads
                                     each as a panel drawing it does); prints
                                     "registered NAME" ("asked NAME" when it
                                     does not answer). Else it answers as a
                                     panel's watcher does: its introspection,
                                     a host there
  busclient.py host SECONDS NAME...  a host: registers with the watcher,
                                     reads each item's tooltip, stays on the
                                     bus SECONDS and says "gone" as it leaves
  busclient.py squat NAME            own NAME until ended, or wait for it in
                                     the bus's queue; prints ready, queued or
                                     failed
  busclient.py flood DEST SECONDS RATE read|noread
                                     Activate calls to DEST's item
  busclient.py probe DEST SECONDS    GetLayout of DEST's menu every 0.2 s;
                                     prints the slowest answer in ms (-1: none)
  busclient.py groups DEST IDS NAMES GetGroupProperties of IDS ids x NAMES
                                     names; prints the ms and the answer's kind
  busclient.py call DEST PATH IFACE MEMBER SIG ARGS_JSON  (waits 3 s at most)
                                     one call; prints the ms to the answer and
                                     its kind (reply/error/none)
Every loop is bounded in time; the address is DBUS_SESSION_BUS_ADDRESS."""
import json, os, select, socket, struct, sys, time


def pad(buf, n):
    buf.extend(b"\0" * (-len(buf) % n))


def put(buf, sig, value):
    """Marshals value of the one complete type sig into buf (offsets from 0)."""
    c = sig[0]
    if c in "iu":
        pad(buf, 4); buf.extend(struct.pack("<i" if c == "i" else "<I", value))
    elif c == "b":
        pad(buf, 4); buf.extend(struct.pack("<I", 1 if value else 0))
    elif c == "y":
        buf.append(value)
    elif c in "so":
        data = value.encode(); pad(buf, 4); buf.extend(struct.pack("<I", len(data))); buf.extend(data + b"\0")
    elif c == "g":
        data = value.encode(); buf.append(len(data)); buf.extend(data + b"\0")
    elif c == "v":
        vsig, inner = value; put(buf, "g", vsig); put(buf, vsig, inner)
    elif c == "a":
        elem = sig[1:]
        pad(buf, 4); at = len(buf); buf.extend(b"\0\0\0\0")
        pad(buf, 8 if elem[0] in "({" else {"i": 4, "u": 4, "s": 4, "b": 4, "o": 4}.get(elem[0], 1))
        start = len(buf)
        for item in value:
            put(buf, elem, item)
        struct.pack_into("<I", buf, at, len(buf) - start)
    elif c == "(":
        pad(buf, 8)
        for s, v in zip(split(sig[1:-1]), value):
            put(buf, s, v)
    else:
        raise ValueError(sig)


def split(sig):
    out, i = [], 0
    while i < len(sig):
        j = i
        while sig[j] == "a":
            j += 1
        if sig[j] == "(":
            depth = 0
            while True:
                depth += {"(": 1, ")": -1}.get(sig[j], 0)
                j += 1
                if depth == 0:
                    break
        else:
            j += 1
        out.append(sig[i:j]); i = j
    return out


FIELDS = {1: ("o", "path"), 2: ("s", "interface"), 3: ("s", "member"), 4: ("s", "error"),
          5: ("u", "reply_serial"), 6: ("s", "destination"), 7: ("s", "sender"), 8: ("g", "signature")}


def message(kind, serial, body_sig="", body=(), flags=0, **fields):
    payload = bytearray()
    for s, v in zip(split(body_sig), body):
        put(payload, s, v)
    if body_sig:
        fields["signature"] = body_sig
    header_fields = []
    for code, (s, name) in FIELDS.items():
        if name in fields:
            header_fields.append((code, (s, fields[name])))
    head = bytearray(b"l" + bytes([kind, flags, 1]) + struct.pack("<II", len(payload), serial))
    put(head, "a(yv)", header_fields)
    pad(head, 8)
    return bytes(head + payload)


class Bus:
    def __init__(self):
        address = os.environ["DBUS_SESSION_BUS_ADDRESS"].split(";")[0]
        params = dict(p.split("=", 1) for p in address.split(":", 1)[1].split(","))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(5)
        self.sock.connect(params["path"] if "path" in params else "\0" + params["abstract"])
        self.sock.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        if not self.sock.recv(4096).startswith(b"OK"):
            raise SystemExit("bus refused us")
        self.sock.sendall(b"BEGIN\r\n")
        self.serial = 0
        self.buffer = b""
        self.name = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")[1]

    def next_serial(self):
        self.serial += 1
        return self.serial

    def send(self, data):
        self.sock.sendall(data)

    def method(self, dest, path, iface, member, sig="", args=(), flags=0):
        serial = self.next_serial()
        return serial, message(1, serial, sig, args, flags, path=path, interface=iface, member=member, destination=dest)

    def call(self, dest, path, iface, member, sig="", args=(), timeout=5.0):
        serial, data = self.method(dest, path, iface, member, sig, args)
        self.send(data)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            msg = self.read(deadline - time.monotonic())
            if msg and msg["reply_serial"] == serial:
                return msg["kind"], first_string(msg)
        return "none", None

    def read(self, timeout):
        """The next whole message, or None when none came in time."""
        deadline = time.monotonic() + max(timeout, 0)
        while True:
            if len(self.buffer) >= 16:
                body_len, _, fields_len = struct.unpack_from("<III", self.buffer, 4)
                total = 16 + fields_len + (-fields_len % 8) + body_len
                if len(self.buffer) >= total:
                    raw, self.buffer = self.buffer[:total], self.buffer[total:]
                    return parse(raw)
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                return None
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise SystemExit("bus closed")
            self.buffer += chunk


def get_string(raw, at):
    at += -at % 4
    n = struct.unpack_from("<I", raw, at)[0]
    return raw[at + 4:at + 4 + n].decode(errors="replace"), at + 5 + n


def parse(raw):
    kind, serial = raw[1], struct.unpack_from("<I", raw, 8)[0]
    fields_len = struct.unpack_from("<I", raw, 12)[0]
    msg = {"kind": {1: "call", 2: "reply", 3: "error", 4: "signal"}.get(kind), "serial": serial, "reply_serial": None}
    at, end = 16, 16 + fields_len
    while at < end:
        at += -at % 8
        code = raw[at]; sig_len = raw[at + 1]; sig = raw[at + 2:at + 2 + sig_len].decode(); at += 3 + sig_len
        if sig in "so":
            value, at = get_string(raw, at)
        elif sig == "g":
            n = raw[at]; value = raw[at + 1:at + 1 + n].decode(); at += 2 + n
        else:
            at += -at % 4; value = struct.unpack_from("<I", raw, at)[0]; at += 4
        msg[FIELDS.get(code, ("", str(code)))[1]] = value
    msg["body"] = raw[end + (-end % 8):]
    return msg


def strings(msg):
    """The leading string arguments of a call."""
    out, at = [], 0
    for c in msg.get("signature", ""):
        if c not in "so":
            break
        value, at = get_string(msg["body"], at)
        out.append(value)
    return out


def first_string(msg):
    if msg.get("signature", "")[:1] in ("s", "o") and msg["body"]:
        return get_string(msg["body"], 0)[0]
    return None


def reply(bus, msg, sig="", args=()):
    bus.send(message(2, bus.next_serial(), sig, args, 0, reply_serial=msg["serial"], destination=msg["sender"]))


WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
</node>"""


def watcher(mode, seconds=600):
    bus = Bus()
    bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName", "su", (WATCHER, 4))
    # Hosts that register are watched, and their end told, as KDE's watcher does.
    bus.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch", "s",
             ("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",))
    print("ready", flush=True)
    items, hosts = [], set()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        msg = bus.read(0.5)
        if msg and msg["kind"] == "signal" and msg.get("member") == "NameOwnerChanged":
            name, _, new_owner = (strings(msg) + ["", "", ""])[:3]
            if name in hosts and not new_owner:
                hosts.discard(name)
                bus.send(message(4, bus.next_serial(), "", (), 0, path="/StatusNotifierWatcher", interface=WATCHER,
                                 member="StatusNotifierHostUnregistered"))
            continue
        if not msg or msg["kind"] != "call":
            continue
        member = msg.get("member")
        if member == "RegisterStatusNotifierItem":
            service = first_string(msg)
            if mode in ("silent", "unanswered"):
                print("asked", service, flush=True)
                continue
            items.append(service)
            print("registered", service, flush=True)
            reply(bus, msg)
            if mode == "good":
                read_item(bus, service)
            for name in ("StatusNotifierItemRegistered", "StatusNotifierItemUnregistered")[:2 if mode == "dropper" else 1]:
                bus.send(message(4, bus.next_serial(), "s", (service,), 0, path="/StatusNotifierWatcher",
                                 interface=WATCHER, member=name))
        elif mode == "silent":
            continue
        elif member == "RegisterStatusNotifierHost":
            hosts.add(msg["sender"])
            reply(bus, msg)
        elif member == "Get":
            # As a panel's watcher: a host is there, so Qt's own tray icon
            # would go to this watcher rather than to the XEmbed tray.
            prop = strings(msg)[1:2]
            value = {"IsStatusNotifierHostRegistered": ("b", True), "ProtocolVersion": ("i", 0),
                     "RegisteredStatusNotifierItems": ("as", items)}.get(prop[0] if prop else "")
            if value:
                reply(bus, msg, "v", (value,))
            else:
                bus.send(message(3, bus.next_serial(), "s", ("no",), 0, reply_serial=msg["serial"],
                                 destination=msg["sender"], error="org.freedesktop.DBus.Error.InvalidArgs"))
        elif member == "Introspect":
            reply(bus, msg, "s", (WATCHER_XML,))
        else:
            bus.send(message(3, bus.next_serial(), "s", ("no",), 0, reply_serial=msg["serial"],
                             destination=msg["sender"], error="org.freedesktop.DBus.Error.UnknownMethod"))


def read_item(bus, service):
    """What a host drawing the item reads; the answer is left to the loop."""
    bus.send(bus.method(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get", "ss",
                        ("org.kde.StatusNotifierItem", "ToolTip"))[1])


def host(seconds, names):
    bus = Bus()
    bus.call(WATCHER, "/StatusNotifierWatcher", WATCHER, "RegisterStatusNotifierHost", "s", (bus.name,))
    for name in names:
        read_item(bus, name)
    print("ready", flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        bus.read(0.5)
    print("gone", flush=True)


def squat(name, seconds=600):
    bus = Bus()
    # No flags: wait in the queue when another has it.
    serial, data = bus.method("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName", "su",
                              (name, 0))
    bus.send(data)
    answer = None
    deadline = time.monotonic() + 5
    while answer is None and time.monotonic() < deadline:
        msg = bus.read(deadline - time.monotonic())
        if msg and msg["reply_serial"] == serial:
            answer = msg
    if not answer or answer["kind"] != "reply":
        print("failed", flush=True)
    else:
        code = struct.unpack_from("<I", answer["body"], 0)[0]
        print({1: "ready", 2: "queued"}.get(code, "failed"), flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        bus.read(0.5)


def flood(dest, seconds, rate, read_replies):
    bus = Bus()
    bus.sock.setblocking(False)
    # One call made once; each copy gets a serial of its own.
    template = bytearray(bus.method(dest, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", "ii", (0, 0))[1])
    sent, start = 0, time.monotonic()
    end = start + seconds
    while time.monotonic() < end:
        due = max(int((time.monotonic() - start) * rate) - sent, 0)
        batch = bytearray()
        for _ in range(due):
            struct.pack_into("<I", template, 8, bus.next_serial())
            batch += template
        view = memoryview(batch)
        while view and time.monotonic() < end:
            try:
                view = view[bus.sock.send(view):]
            except BlockingIOError:
                select.select([], [bus.sock], [], 0.05)
            if read_replies:
                drain(bus)
        sent += due
        if read_replies:
            drain(bus)
        time.sleep(0.002)
    print(sent, flush=True)


def drain(bus):
    try:
        while bus.sock.recv(1 << 16):
            pass
    except BlockingIOError:
        pass


def probe(dest, seconds):
    bus = Bus()
    worst, end = 0.0, time.monotonic() + seconds
    while time.monotonic() < end:
        began = time.monotonic()
        kind, _ = bus.call(dest, "/MenuBar", "com.canonical.dbusmenu", "GetLayout", "iias", (0, -1, []), timeout=5)
        took = (time.monotonic() - began) * 1000
        if kind == "none":
            print(-1, flush=True)
            return
        worst = max(worst, took)
        time.sleep(0.2)
    print(int(worst), flush=True)


def single(dest, path, iface, member, sig, args):
    bus = Bus()
    began = time.monotonic()
    kind, _ = bus.call(dest, path, iface, member, sig, tuple(json.loads(args)), timeout=3)
    print(int((time.monotonic() - began) * 1000), kind, flush=True)


def groups(dest, ids, names):
    bus = Bus()
    began = time.monotonic()
    kind, _ = bus.call(dest, "/MenuBar", "com.canonical.dbusmenu", "GetGroupProperties", "aias",
                       (list(range(ids)), ["label%d" % (n % 1000) for n in range(names)]), timeout=25)
    print(int((time.monotonic() - began) * 1000), kind, flush=True)


if __name__ == "__main__":
    what, rest = sys.argv[1], sys.argv[2:]
    if what == "watcher":
        watcher(rest[0])
    elif what == "host":
        host(float(rest[0]), rest[1:])
    elif what == "squat":
        squat(rest[0])
    elif what == "flood":
        flood(rest[0], float(rest[1]), int(rest[2]), rest[3] == "read")
    elif what == "probe":
        probe(rest[0], float(rest[1]))
    elif what == "groups":
        groups(rest[0], int(rest[1]), int(rest[2]))
    elif what == "call":
        single(*rest[:6])
    else:
        sys.exit(__doc__)
