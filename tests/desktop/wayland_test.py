#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs Quellarin under a Wayland compositor and reads it over AT-SPI.

Run inside wayland_session.sh (Weston, headless, with no input devices, so the program is driven
through the accessibility bus). Checks that the main window maps at its fixed size, that a
calculation runs through the menu, that the About window opens at its fixed size, and that the
exit command ends the program with status 0 and nothing on its error output: no X11 code runs
and nothing breaks the protocol. Usage: wayland_test.py PROGRAM
"""

import sys
import tempfile
import subprocess

import pyatspi

from atspi_support import (application, check, descendants, failures, find_main_window,
                           labelled_by, wait_for)

ABOUT_CAPTION = "О программе"
FIRST_RESULT = "Граничная частота транзисторов VT1 и VT2, кГц"


def size(node):
    extents = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return (extents.width, extents.height)


def menu_item(window, name):
    found = [n for n in descendants(window)
             if n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name == name]
    return found[0] if found else None


def accessibility_bus():
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                           capture_output=True, text=True, check=True).stdout
    return reply.split('"')[1]


def choose(window, name):
    """Runs a menu item's command as a click on it would. The call is sent without waiting for
    its answer: a command that opens a modal window answers only once that window has closed."""
    item = menu_item(window, name)
    check(item is not None, f"the menu has the item '{name}'")
    if item is not None:
        subprocess.run(["dbus-send", f"--bus={accessibility_bus()}", f"--dest={item.app.bus_name}",
                        "--type=method_call", item.path, "org.a11y.atspi.Action.DoAction",
                        "int32:0"], check=True)


def top_window(name):
    # Looked up afresh: the bus's copy of the program's windows is not followed here.
    app = application()
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i).name == name]


def main(program):
    errors = tempfile.TemporaryFile()
    process = subprocess.Popen([program], stderr=errors)
    try:
        window = find_main_window("under Wayland")
        if window is None:
            return
        check(wait_for(lambda: window.getState().contains(pyatspi.STATE_SHOWING)),
              "its main window is shown")
        print("     main window:", size(window))
        check(size(window) == (640, 247), "at its fixed size, 640 × 247 inside its frame")

        fields = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_TEXT]
        for field, text in zip(fields, ["25", "8", "7", "10"]):
            field.queryEditableText().setTextContents(text)
        choose(window, "Рассчитать!")
        result = wait_for(lambda: [n for n in descendants(window)
                                   if FIRST_RESULT in labelled_by(n)
                                   and n.getState().contains(pyatspi.STATE_SHOWING)])
        print("     result:", result[0].name if result else None)
        check(bool(result) and result[0].name.endswith(": 52,5 кГц"),
              "the calculation runs and shows its results")

        choose(window, "О программе...")
        about = wait_for(lambda: top_window(ABOUT_CAPTION))
        check(bool(about), "the About window opens")
        if about:
            print("     About window:", size(about[0]))
            check(size(about[0]) == (536, 341), "at its fixed size, 536 × 341")

        choose(window, "Выход")
        try:
            status = process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, f"the exit command ends the program with status 0 ({status})")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        errors.seek(0)
        said = errors.read().decode(errors="replace").strip()
        print("     error output:", repr(said))
        check(said == "", "the program writes nothing to its error output")


if __name__ == "__main__":
    main(sys.argv[1])
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
