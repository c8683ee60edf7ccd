#!/usr/bin/env python3
"""A socket where a bus should be: it accepts and then says nothing (mute), or
sends junk (junk). Ends by itself after five minutes.  nowhere.py PATH MODE"""
import socket, sys, time

server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
server.settimeout(0.5)
held = []
end = time.monotonic() + 300
while time.monotonic() < end:
    try:
        conn, _ = server.accept()
    except OSError:
        continue
    held.append(conn)
    if sys.argv[2] == "junk":
        conn.sendall(b"\x17\x00junk that is no answer\r\n" * 50)
