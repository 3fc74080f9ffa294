#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader walks the check window's accessibility tree while the user edits a field.

Run inside desktop_session.sh on a 1366 × 768 screen, where the check page does not fit and a
refused input changes what the page holds. Starts quellarin-check with the mid example, then types
«0» and «10» in turn into «Частота генерируемых импульсов» (refused, accepted, refused …) while
the tree is walked from the window down, reading every node's name, role and state, as a screen
reader does. The window must survive every walk. Also checks that a refusal reaches the screen
reader as an alert. Usage: check_tree_walk_test.py PROGRAM [WALKS]
"""

import subprocess
import sys
import threading

import pyatspi

from atspi_support import check, descendants, failures, listen_while, wait_for

FREQUENCY = "Частота генерируемых импульсов, кГц"


def check_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "QuellarinCheck":
            return app
    return None


def walk(node):
    """Reads every node below `node` as a screen reader does; gives the number read."""
    count = 0
    for child in descendants(node):
        child.name
        child.getRole()
        child.getState()
        count += 1
    return count


def replace_text(text):
    """Types `text` over the whole text of the focused field."""
    subprocess.run(["xdotool", "key", "ctrl+a"], check=False)
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=False)


def typist(stop):
    """«0» and «10» in turn into the focused field, each over the whole text."""
    texts = ["0", "10"]
    turn = 0
    while not stop.is_set():
        replace_text(texts[turn % 2])
        turn += 1
        stop.wait(0.15)


def main(program, walks):
    process = subprocess.Popen([program, "25", "8", "7", "10"], stderr=subprocess.DEVNULL)
    try:
        app = wait_for(check_application, 60)
        check(app is not None, "the check appears on the accessibility bus")
        if app is None:
            return
        window = wait_for(lambda: app.getChildAtIndex(0), 30)
        field = wait_for(lambda: [n for n in descendants(window) if n.name == FREQUENCY
                                  and n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)], 30)
        check(bool(field), f"the field «{FREQUENCY}» is there")
        if not field:
            return
        box = field[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                        str(box.y + box.height // 2), "click", "1"], check=False)
        check(wait_for(lambda: field[0].getState().contains(pyatspi.STATE_FOCUSED)),
              "the field takes the focus")

        # A refusal is spoken: an alert, named by the message, appears when the input is refused.
        # Names are followed as a screen reader follows them, or the bus's copy goes stale.
        def refusal_shown(events):
            return any(kind == "object:state-changed:showing" and shown
                       and role in ("alert", "notification") and "равное нулю" in (name or "")
                       for (kind, role, name, shown) in events)

        events = listen_while(
            ["object:state-changed:showing", "object:property-change:accessible-name"],
            lambda _: replace_text("0"), until=refusal_shown)
        alerts = [name for (kind, role, name, shown) in events
                  if kind == "object:state-changed:showing" and role in ("alert", "notification")
                  and shown]
        print("     alerts:", alerts)
        check(any("равное нулю значение частоты" in name for name in alerts),
              "a refused input is announced to the screen reader")
        replace_text("10")

        stop = threading.Event()
        thread = threading.Thread(target=typist, args=(stop,))
        thread.start()
        survived = 0
        try:
            for _ in range(walks):
                try:
                    walk(window)
                except Exception as error:  # a node gone while it was read: read on
                    print("     walk interrupted:", type(error).__name__)
                if process.poll() is not None:
                    break
                survived += 1
        finally:
            stop.set()
            thread.join()
        print(f"     walks survived: {survived} of {walks}; exit status {process.poll()}")
        check(process.poll() is None and survived == walks,
              "the window survives every walk of its tree while the field switches")
    finally:
        if process.poll() is None:
            process.terminate()
            process.wait(timeout=10)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 40)
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
