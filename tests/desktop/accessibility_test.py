#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads Quellarin's main window as a screen reader does, over AT-SPI.

Run inside desktop_session.sh. Starts the program, then checks that each input field is named by
its caption, that each result is found by its caption, that the picture is named by its hint and
the group boxes by their words, that the status bar keeps the window's hint while the pointer
rests on a closed menu-bar title, and that it shows each title's hint as the pointer slides along
the bar with a menu open. Usage: accessibility_test.py PROGRAM
"""

import subprocess
import sys
import time

import pyatspi

WINDOW_HINT = "Расчёт симметричного мультивибратора"
INPUT_CAPTIONS = [
    "Значения h21э транзисторов VT1 и VT2",
    "Токи коллекторов транзисторов VT1 и VT2, мА",
    "Выходное напряжение, В",
    "Частота генерируемых импульсов, кГц",
]
RESULT_CAPTIONS = [
    "Граничная частота транзисторов VT1 и VT2, кГц",
    "Ёмкости конденсаторов С1 и С2, нФ",
    "Напряжение источника питания Uип, В",
    "Сопротивления резисторов R1 и R4, Ом",
    "Сопротивления резисторов R2 и R3, кОм",
]
PICTURE_HINT = "Принципиальная схема симметричного мультивибратора на биполярных транзисторах"
GROUP_BOXES = ["Исходные данные", "Результаты расчёта"]
MENU_TITLES = ["Расчёт", "Опции", "Справка"]
FIELD_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def wait_for(probe, seconds=10.0):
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


def status_text(window):
    bars = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_STATUS_BAR]
    return bars[0].name if bars else None


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def main(program):
    process = subprocess.Popen([program], stderr=subprocess.DEVNULL)
    try:
        app = wait_for(application)
        check(app is not None, "the program appears on the accessibility bus as Quellarin")
        if app is None:
            return
        window = wait_for(lambda: main_window(app))
        check(window is not None, "its main window is named by its caption")
        if window is None:
            return
        nodes = list(descendants(window))

        fields = [n for n in nodes if n.getRole() in FIELD_ROLES]
        names = [f.name for f in fields]
        print("     fields:", names)
        check(names == INPUT_CAPTIONS, "the four fields are named by their captions, in order")
        for field, caption in zip(fields, INPUT_CAPTIONS):
            check(caption in labelled_by(field), f"field '{caption}' is labelled by its caption")

        # Qt hands a group box to AT-SPI as a panel.
        boxes = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_PANEL]
        print("     group boxes:", boxes)
        check(boxes == GROUP_BOXES, "the group boxes are named by their words, without padding")
        pictures = [n for n in nodes if n.name == PICTURE_HINT]
        check(len(pictures) == 1, "the circuit picture is named by its hint")
        check(bool(pictures) and pictures[0].getRole() == pyatspi.ROLE_IMAGE,
              "and it is an image")

        # The mid-frequency example, confirmed, then F9: the results become visible.
        xdotool("key", "--delay", "300", "F5", "Return", "F9")
        time.sleep(1.0)
        for caption in RESULT_CAPTIONS:
            found = wait_for(lambda: [n for n in descendants(window)
                                      if n.description == caption
                                      and n.getState().contains(pyatspi.STATE_SHOWING)])
            check(bool(found), f"a shown result is described by '{caption}'")
            if found:
                result = found[0]
                print(f"     {caption}: {result.name}")
                check(result.name not in ("", "0"), f"its name is the value ({result.name})")
                check(caption in labelled_by(result), "and it is labelled by its caption")

        # The pointer on the closed title "Опции": the bar keeps the window's hint.
        titles = {n.name: n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                  for n in descendants(window)
                  if n.getRole() == pyatspi.ROLE_MENU_ITEM
                  and n.parent.getRole() == pyatspi.ROLE_MENU_BAR}
        check(list(titles) == MENU_TITLES, f"the menu bar has the titles {MENU_TITLES}")
        if "Опции" in titles:
            box = titles["Опции"]
            xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2))
            time.sleep(0.8)
            text = status_text(window)
            print("     status bar over the closed title:", repr(text))
            check(text == WINDOW_HINT, "over the closed title the bar shows the window's hint")
            xdotool("click", "1")
            time.sleep(0.8)
            text = status_text(window)
            print("     status bar with its menu open:", repr(text))
            check(text == "Опции", "with its menu open the bar shows the title's hint")
            xdotool("key", "Escape")
            time.sleep(0.5)

        # A click on the first title, then the pointer slides along the bar with no button held:
        # each title it reaches opens its menu, and the bar shows that title's hint.
        if list(titles) == MENU_TITLES:
            first = titles[MENU_TITLES[0]]
            y = first.y + first.height // 2
            x = first.x + first.width // 2
            xdotool("mousemove", str(x), str(y), "click", "1")
            time.sleep(0.5)
            for name in MENU_TITLES[1:]:
                box = titles[name]
                while x < box.x + box.width // 2:
                    x = min(x + 5, box.x + box.width // 2)
                    xdotool("mousemove", str(x), str(y))
                    time.sleep(0.05)
                time.sleep(0.5)
                text = status_text(window)
                print(f"     status bar after sliding onto '{name}':", repr(text))
                check(text == name, f"sliding onto '{name}' shows its hint")
            xdotool("key", "Escape")
    finally:
        process.terminate()
        process.wait(timeout=10)


if __name__ == "__main__":
    main(sys.argv[1])
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
