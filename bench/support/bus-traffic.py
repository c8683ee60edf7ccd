#!/usr/bin/python3
"""Counts a tray program's D-Bus traffic in a capture of `dbus-monitor --pcap`.

Usage: bus-traffic.py CAPTURE NAME...
NAME: the program's unique connection names (":1.7"). Prints one line per
kind, "signal MEMBER N", "call MEMBER N" (calls the program got),
"bytes-out N", "bytes-in N" (whole messages, headers included), and
"bytes-reply MEMBER N" (what the program's replies to MEMBER weighed).
"""
import struct
import sys
from collections import Counter

METHOD_CALL, METHOD_RETURN, ERROR, SIGNAL = 1, 2, 3, 4


def align(offset, boundary):
    return (offset + boundary - 1) // boundary * boundary


def header_fields(message):
    """The header fields of one message: {code: value} for the string ones and the reply serial."""
    little = message[0:1] == b"l"
    order = "<" if little else ">"
    kind = message[1]
    (serial,) = struct.unpack_from(order + "I", message, 8)
    (length,) = struct.unpack_from(order + "I", message, 12)
    fields = {}
    at, end = 16, 16 + length
    while at < end:
        at = align(at, 8)
        if at >= end:
            break
        code = message[at]
        signature_length = message[at + 1]
        signature = message[at + 2 : at + 2 + signature_length].decode()
        at += 3 + signature_length
        if signature in ("s", "o"):
            at = align(at, 4)
            (n,) = struct.unpack_from(order + "I", message, at)
            fields[code] = message[at + 4 : at + 4 + n].decode(errors="replace")
            at += 5 + n
        elif signature == "g":
            n = message[at]
            fields[code] = message[at + 1 : at + 1 + n].decode()
            at += 2 + n
        elif signature == "u":
            at = align(at, 4)
            (fields[code],) = struct.unpack_from(order + "I", message, at)
            at += 4
        else:
            break
    return kind, serial, fields


def main():
    capture, names = sys.argv[1], set(sys.argv[2:])
    data = open(capture, "rb").read()
    (magic,) = struct.unpack_from("<I", data, 0)
    order = "<" if magic == 0xA1B2C3D4 else ">"
    at = 24
    counts = Counter()
    calls = {}  # (caller, serial) -> member, for the replies
    while at + 16 <= len(data):
        _, _, included, _ = struct.unpack_from(order + "IIII", data, at)
        message = data[at + 16 : at + 16 + included]
        at += 16 + included
        if len(message) < 16:
            continue
        kind, serial, fields = header_fields(message)
        sender, destination, member = fields.get(7), fields.get(6), fields.get(3, "")
        ours_out, ours_in = sender in names, destination in names
        if kind == METHOD_CALL and sender:
            calls[(sender, serial)] = member
        if ours_out:
            counts["bytes-out"] += len(message)
            if kind == SIGNAL:
                counts["signal " + member] += 1
            elif kind in (METHOD_RETURN, ERROR):
                answered = calls.get((destination, fields.get(5)), "?")
                counts["bytes-reply " + answered] += len(message)
        if ours_in:
            counts["bytes-in"] += len(message)
            if kind == METHOD_CALL:
                counts["call " + member] += 1
    for key in sorted(counts):
        print(key, counts[key])


if __name__ == "__main__":
    main()
