#!/usr/bin/python3
"""What a screen reader finds of the program, asked through AT-SPI.

  atspi.py check [--expect TEXT]... [--absent TEXT]... [--link TEXT]
      Waits for a shown window of the program, then walks its tree and fails
      on any shown window without a name, any control that is focusable or
      shown but has no name, and any picture that takes its name from a
      container (a group's title said for each picture in it; a window's
      title drawn as a picture is what that picture shows). --expect: some
      shown object's name or description holds TEXT; --absent: none does;
      --link: a shown link whose name or description holds TEXT.
  atspi.py focus-is NAME [TEXT]
      Waits until the object named NAME (holding TEXT) has the keyboard focus.
  atspi.py tab NAME...
      Presses Tab (xdotool) and waits for the focus on each NAME in turn.
  atspi.py press NAME
      Runs the first action of the shown object named NAME.

Every wait is bounded (LUMITRAX_ATSPI_WAIT seconds, default 20)."""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP = "Lumitrax"
WAIT = float(os.environ.get("LUMITRAX_ATSPI_WAIT", "20"))
Atspi.set_timeout(5000, 15000)

WINDOWS = {Atspi.Role.FRAME, Atspi.Role.DIALOG, Atspi.Role.WINDOW, Atspi.Role.ALERT, Atspi.Role.FILE_CHOOSER}
# Parts that only hold others; a reader does not stop at them.
STRUCTURE = {Atspi.Role.FILLER, Atspi.Role.PANEL, Atspi.Role.UNKNOWN, Atspi.Role.REDUNDANT_OBJECT,
             Atspi.Role.SCROLL_PANE, Atspi.Role.VIEWPORT, Atspi.Role.LAYERED_PANE, Atspi.Role.INVALID,
             Atspi.Role.APPLICATION, Atspi.Role.SECTION, Atspi.Role.ROOT_PANE, Atspi.Role.GLASS_PANE}
PICTURES = {Atspi.Role.IMAGE, Atspi.Role.ICON}


def has(acc, state):
    return acc.get_state_set().contains(state)


def shown(acc):
    return has(acc, Atspi.StateType.SHOWING) and has(acc, Atspi.StateType.VISIBLE)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == APP:
            return app
    return None


def shown_windows(app):
    found = []
    for i in range(app.get_child_count()):
        child = app.get_child_at_index(i)
        if child is not None and shown(child):
            found.append(child)
    return found


def wait_for_windows():
    deadline = time.monotonic() + WAIT
    while True:
        try:
            app = application()
            if app is not None:
                windows = shown_windows(app)
                if windows:
                    return app, windows
        except GLib.Error:
            pass
        if time.monotonic() > deadline:
            sys.exit(f"atspi: no shown window of {APP} within {WAIT:g} s")
        time.sleep(0.1)


def walk(acc, ancestors=()):
    yield acc, ancestors
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield from walk(child, ancestors + (acc,))


def describe(acc):
    return f"{acc.get_role_name()} \"{acc.get_name()}\""


def problems_of(window):
    problems = []
    if not window.get_name():
        problems.append(f"window without a name: {describe(window)}")
    for acc, ancestors in walk(window):
        if acc is window:
            continue
        role = acc.get_role()
        visible = shown(acc)
        name = acc.get_name()
        where = " / ".join(describe(a) for a in ancestors[1:] + (acc,))
        if role in WINDOWS:
            if visible and not name:
                problems.append(f"window without a name: {where}")
            continue
        if role not in STRUCTURE and (visible or has(acc, Atspi.StateType.FOCUSABLE)) and not name:
            problems.append(f"control without a name: {where}")
        if visible and role in PICTURES and name and any(
                a.get_role() not in WINDOWS and a.get_name() == name for a in ancestors):
            problems.append(f"picture named after its container, not after what it shows: {where}")
    return problems


def texts(window):
    for acc, _ in walk(window):
        if shown(acc):
            yield acc.get_role(), (acc.get_name() or "") + "\n" + (acc.get_description() or "")


def check(args):
    wanted = {"--expect": [], "--absent": [], "--link": []}
    while args:
        option, value, args = args[0], args[1], args[2:]
        wanted[option].append(value)
    expected, absent, links = wanted["--expect"], wanted["--absent"], wanted["--link"]
    _, windows = wait_for_windows()
    problems = []
    for window in windows:
        problems += problems_of(window)
        for line in tree_lines(window):
            print("#    " + line)
    found = [t for w in windows for t in texts(w)]
    problems += [f"no shown object says \"{t}\"" for t in expected if not any(t in s for _, s in found)]
    problems += [f"a shown object says \"{t}\"" for t in absent if any(t in s for _, s in found)]
    problems += [f"no shown link says \"{t}\"" for t in links
                 if not any(r == Atspi.Role.LINK and t in s for r, s in found)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def tree_lines(window):
    for acc, ancestors in walk(window):
        flags = ("shown " if shown(acc) else "") + ("focusable" if has(acc, Atspi.StateType.FOCUSABLE) else "")
        description = acc.get_description()
        print_description = f" ({description})" if description else ""
        yield "  " * len(ancestors) + f"{describe(acc)}{print_description} {flags}".rstrip()


def focused():
    """(name, text) of the object with the keyboard focus, or None."""
    app = application()
    for window in shown_windows(app) if app is not None else []:
        for acc, _ in walk(window):
            if has(acc, Atspi.StateType.FOCUSED):
                text = acc.get_text(0, acc.get_character_count()) if "Text" in acc.get_interfaces() else ""
                return acc.get_name(), text
    return None


def focus_is(name, text=None, wait=None):
    """Waits until the focus is on NAME (holding TEXT); says where it is if not."""
    deadline = time.monotonic() + (WAIT if wait is None else wait)
    while True:
        try:
            now = focused()
        except GLib.Error:
            now = None
        if now is not None and now[0] == name and (text is None or now[1] == text):
            return True
        if time.monotonic() > deadline:
            print(f"#    expected the focus on \"{name}\"" + (f" holding \"{text}\"" if text is not None else "")
                  + (f", it is on \"{now[0]}\" holding \"{now[1]}\"" if now else ", nothing has it"))
            return False
        time.sleep(0.1)


def tab_order(names):
    """Tab moves the focus to each of NAMES in turn."""
    for name in names:
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        if not focus_is(name, wait=5):
            return 1
    return 0


def press(name):
    _, windows = wait_for_windows()
    for window in windows:
        for acc, _ in walk(window):
            if shown(acc) and acc.get_name() == name:
                if "Action" not in acc.get_interfaces() or acc.get_n_actions() == 0:
                    sys.exit(f"atspi: \"{name}\" offers no action")
                acc.do_action(0)
                return 0
    sys.exit(f"atspi: nothing shown is named \"{name}\"")


def main(argv):
    if len(argv) >= 2 and argv[1] == "check":
        return check(argv[2:])
    if len(argv) in (3, 4) and argv[1] == "focus-is":
        return 0 if focus_is(*argv[2:]) else 1
    if len(argv) >= 3 and argv[1] == "tab":
        return tab_order(argv[2:])
    if len(argv) == 3 and argv[1] == "press":
        return press(argv[2])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
