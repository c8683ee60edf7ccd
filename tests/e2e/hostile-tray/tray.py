#!/usr/bin/env python3
"""A stand-in XEmbed tray and the attacks of other X clients on its icons.

  tray.py tray SLOT           the tray: owns _NET_SYSTEM_TRAY_S0, docks every
                              window that asks in a socket of SLOT px on a panel
                              of its own; prints "panel 0x..", then "docked 0x.."
  tray.py resize PANEL SECS   resizes the docked windows between 16 and 32 px as
                              fast as the server takes it, for SECS seconds
  tray.py forge PANEL N MIN MAX
                              sends N made-up ConfigureNotify events (sizes MIN
                              to MAX) to the docked windows, in turns
  tray.py manager N           N made-up MANAGER announcements on the root window
  tray.py slot PANEL SIZE     gives every socket and docked window SIZE px
  tray.py move PANEL X Y      moves the panel
  tray.py pixels PANEL        per docked window: its corner and middle colour
                              on the screen, as #rrggbb
Every attack prints what it sent.
"""
import sys
import time

from Xlib import X, display
from Xlib.protocol import event

PANEL_COLOUR = 0x336699


def connect():
    d = display.Display()
    # Windows come and go under the attacks: their errors are expected.
    d.set_error_handler(lambda *args: None)
    return d


def window(d, text):
    return d.create_resource_object('window', int(text, 0))


def docked(d, panel):
    return [icon for socket in panel.query_tree().children for icon in socket.query_tree().children]


def sockets(panel):
    return panel.query_tree().children


def serve(slot):
    d = connect()
    screen = d.screen()
    root = screen.root
    selection = d.intern_atom('_NET_SYSTEM_TRAY_S%d' % d.get_default_screen())
    opcode = d.intern_atom('_NET_SYSTEM_TRAY_OPCODE')
    xembed = d.intern_atom('_XEMBED')
    panel = root.create_window(100, 700, 400, 40, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                               background_pixel=PANEL_COLOUR, override_redirect=True)
    panel.map()
    manager = root.create_window(-1, -1, 1, 1, 0, screen.root_depth)
    manager.set_selection_owner(selection, X.CurrentTime)
    announce = event.ClientMessage(window=root, client_type=d.intern_atom('MANAGER'),
                                   data=(32, [X.CurrentTime, selection, manager.id, 0, 0]))
    root.send_event(announce, event_mask=X.StructureNotifyMask)
    d.flush()
    print('panel 0x%x' % panel.id, flush=True)
    count = 0
    while True:
        e = d.next_event()
        if e.type != X.ClientMessage or e.client_type != opcode or e.data[1][1] != 0:
            continue
        icon = window(d, str(e.data[1][2]))
        socket = panel.create_window(4 + count * (slot + 4), 4, slot, slot, 0, X.CopyFromParent,
                                     X.InputOutput, X.CopyFromParent, background_pixmap=X.ParentRelative)
        count += 1
        icon.change_save_set(X.SetModeInsert)
        icon.reparent(socket, 0, 0)
        icon.configure(x=0, y=0, width=slot, height=slot)
        socket.map()
        icon.map()
        icon.send_event(event.ClientMessage(window=icon, client_type=xembed,
                                            data=(32, [X.CurrentTime, 0, 0, socket.id, 0])))
        d.flush()
        print('docked 0x%x' % icon.id, flush=True)


def resize(d, panel, seconds):
    icons = docked(d, panel)
    sent, end = 0, time.monotonic() + seconds
    while time.monotonic() < end:
        for i in range(200):
            size = 16 + (sent + i) % 17
            for icon in icons:
                icon.configure(width=size, height=size)
        sent += 200
        d.flush()
    d.sync()
    print('%d resizes of %d windows' % (sent, len(icons)))


def forge(d, panel, count, smallest, largest):
    icons = docked(d, panel)
    for n in range(count):
        icon = icons[n % len(icons)]
        size = smallest + n % (largest - smallest + 1)
        icon.send_event(event.ConfigureNotify(window=icon, event=icon, above_sibling=X.NONE, x=0, y=0,
                                              width=size, height=size, border_width=0, override=0),
                        event_mask=X.StructureNotifyMask)
        if n % 1000 == 999:
            d.sync()
    d.sync()
    print('%d ConfigureNotify events to %d windows' % (count, len(icons)))


def manager(d, count):
    root = d.screen().root
    selection = d.intern_atom('_NET_SYSTEM_TRAY_S%d' % d.get_default_screen())
    kind = d.intern_atom('MANAGER')
    for n in range(count):
        root.send_event(event.ClientMessage(window=root, client_type=kind,
                                            data=(32, [X.CurrentTime, selection, root.id, 0, 0])),
                        event_mask=X.StructureNotifyMask)
        if n % 1000 == 999:
            d.sync()
    d.sync()
    print('%d MANAGER messages' % count)


def slot(d, panel, size):
    # Sockets left empty by an ended program are passed over.
    held = [socket for socket in sockets(panel) if socket.query_tree().children]
    for n, socket in enumerate(held):
        socket.configure(x=4 + n * (size + 4), y=4, width=size, height=size)
        for icon in socket.query_tree().children:
            icon.configure(x=0, y=0, width=size, height=size)
    d.sync()
    print('slots of %d px' % size)


def pixels(d, panel):
    root = d.screen().root
    for icon in docked(d, panel):
        at = icon.translate_coords(root, 0, 0)
        size = icon.get_geometry()
        x, y = -at.x, -at.y  # translate_coords gives the root's place in the window
        found = []
        for dx, dy in ((1, 1), (size.width // 2, size.height // 2)):
            raw = root.get_image(x + dx, y + dy, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
            found.append('#%02x%02x%02x' % (raw[2], raw[1], raw[0]))
        print('0x%x %dx%d %s' % (icon.id, size.width, size.height, ' '.join(found)))


def main(argv):
    what = argv[1]
    if what == 'tray':
        serve(int(argv[2]))
        return
    d = connect()
    if what == 'resize':
        resize(d, window(d, argv[2]), float(argv[3]))
    elif what == 'forge':
        forge(d, window(d, argv[2]), int(argv[3]), int(argv[4]), int(argv[5]))
    elif what == 'manager':
        manager(d, int(argv[2]))
    elif what == 'slot':
        slot(d, window(d, argv[2]), int(argv[3]))
    elif what == 'move':
        window(d, argv[2]).configure(x=int(argv[3]), y=int(argv[4]))
        d.sync()
        print('panel at %s,%s' % (argv[3], argv[4]))
    elif what == 'pixels':
        pixels(d, window(d, argv[2]))
    else:
        sys.exit('unknown: ' + what)


if __name__ == '__main__':
    main(sys.argv)
