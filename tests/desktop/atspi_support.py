# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop tests share to read Quellarin as a screen reader does, over AT-SPI: finding
the program and its windows, waiting for what comes with a delay, following events, and the
tally of the checks."""

import subprocess
import threading
import time

import pyatspi

WINDOW_HINT = "Расчёт симметричного мультивибратора"

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def wait_for(probe, seconds=30.0):
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under us while the program starts
            value = None
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.2)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Quellarin":
            return app
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def main_window(app):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == WINDOW_HINT:
            return window
    return None


def find_main_window(where):
    """Waits for the program to appear on the accessibility bus and for its main window, and
    checks both; gives the window, or None."""
    app = wait_for(application)
    check(app is not None, f"the program appears on the accessibility bus {where}")
    window = wait_for(lambda: main_window(app)) if app is not None else None
    check(window is not None, "its main window is named by its caption")
    return window


def status_text(window):
    bars = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_STATUS_BAR]
    return bars[0].name if bars else None


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def listen_while(event_types, action, until, seconds=30.0):
    """Runs `action(events)` while recording the accessibility events of `event_types` into
    `events`, until `until(events)` holds or `seconds` have passed; gives (type, role, name,
    detail1) of each."""
    events = []

    def record(event):
        try:
            events.append((event.type, event.source.getRoleName(), event.source.name,
                           event.detail1))
        except Exception:  # the source may be gone already
            pass

    def act():
        try:
            action(events)
            wait_for(lambda: until(list(events)), seconds)
        finally:
            pyatspi.Registry.stop()

    for event_type in event_types:
        pyatspi.Registry.registerEventListener(record, event_type)
    threading.Thread(target=act).start()
    pyatspi.Registry.start()
    for event_type in event_types:
        pyatspi.Registry.deregisterEventListener(record, event_type)
    return events


def active_window_name():
    """The name of the window that has the keyboard, as the window manager says."""
    found = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True,
                           text=True)
    return found.stdout.rstrip("\n") if found.returncode == 0 else None


def press_in(name, *keys):
    """Presses `keys` once the window called `name` has the keyboard; false if it never had."""
    ready = wait_for(lambda: active_window_name() == name)
    if not ready:
        check(False, f"the window '{name}' gets the keyboard")
    subprocess.run(["xdotool", "key", *keys], check=True)
    return ready
