#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads Quellarin's main window as a screen reader does, over AT-SPI.

Run inside desktop_session.sh. Starts the program, then checks that each input field is named by
its caption, that each result is named by its caption and value and their appearance is
announced, that the picture is named by its hint and the group boxes by their words, that the
status bar keeps the window's hint while the pointer rests on a closed menu-bar title and shows
each title's hint as the pointer slides along the bar with a menu open, and that the About
window's memos are named and can be read line by line from the keyboard. Usage:
accessibility_test.py PROGRAM
"""

import subprocess
import sys

import pyatspi

from atspi_support import (WINDOW_HINT, application, check, descendants, failures,
                           find_main_window, labelled_by, listen_while, press_in, status_text,
                           wait_for)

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
# The results of the mid-frequency example (F5) with Russian regional settings.
MID_RESULTS = ["52,5", "3,59", "9,0", "1607", "40"]
ABOUT_CAPTION = "О программе"
QUESTION_CAPTION = "Внимание!"
ABOUT_MEMOS = ["О программе", "Системные требования"]
FIELD_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}

def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def check_names(window):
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
    check(bool(pictures) and pictures[0].getRole() == pyatspi.ROLE_IMAGE, "and it is an image")


def check_results(window):
    """The mid-frequency example, confirmed, then F9: each result is named by its caption and
    value, and a notification that a screen reader speaks tells what they read."""
    def notices(events):
        return [name for (kind, role, name, shown) in events
                if kind == "object:state-changed:showing" and role == "notification" and shown]

    def calculate_example(events):
        # Each key once the window it is meant for has the keyboard: F5 asks first.
        press_in(WINDOW_HINT, "F5")
        press_in(QUESTION_CAPTION, "Return")
        press_in(WINDOW_HINT, "F9")
        # Once the notification is there, Tab moves the focus on; when the bus tells of that,
        # it has told of everything the calculation announced before it.
        wait_for(lambda: notices(list(events)))
        marker[0] = len(events)
        xdotool("key", "Tab")

    def focus_moved_after_notice(events):
        return marker[0] is not None and any(
            kind == "object:state-changed:focused" and gained
            for (kind, _, _, gained) in events[marker[0]:])

    marker = [None]
    # Names are followed as a screen reader follows them, or the bus's copy of them goes stale.
    events = listen_while(
        ["object:state-changed:showing", "object:property-change:accessible-name",
         "object:state-changed:focused"],
        calculate_example, until=focus_moved_after_notice)
    readings = []
    for caption, value in zip(RESULT_CAPTIONS, MID_RESULTS):
        words, unit = caption.rsplit(", ", 1)
        reading = f"{words}: {value} {unit}"
        readings.append(reading)
        found = wait_for(lambda: [n for n in descendants(window)
                                  if n.getRole() == pyatspi.ROLE_LABEL
                                  and caption in labelled_by(n)
                                  and n.getState().contains(pyatspi.STATE_SHOWING)])
        check(bool(found), f"a shown result is labelled by '{caption}'")
        if found:
            print(f"     result: {found[0].name}")
            check(found[0].name == reading, f"and it is named '{reading}'")
    shown = notices(events)
    print("     notifications shown:", shown)
    check(shown == [". ".join([GROUP_BOXES[1]] + readings)],
          "one notification with the results is shown for the screen reader to speak")


def centre(extents):
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def status_becomes(window, text):
    """Waits until the status bar shows `text`, and says what it shows."""
    wait_for(lambda: status_text(window) == text)
    return status_text(window)


def check_menu_bar_hints(window):
    # The pointer on the closed title "Опции": the bar keeps the window's hint. It comes there
    # from the picture, whose own hint the bar shows first, so the bar's change tells that the
    # program has seen the pointer arrive.
    titles = {n.name: n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
              for n in descendants(window)
              if n.getRole() == pyatspi.ROLE_MENU_ITEM
              and n.parent.getRole() == pyatspi.ROLE_MENU_BAR}
    check(list(titles) == MENU_TITLES, f"the menu bar has the titles {MENU_TITLES}")
    if list(titles) != MENU_TITLES:
        return
    picture = [n for n in descendants(window) if n.name == PICTURE_HINT][0]
    xdotool("mousemove", *map(str, centre(picture.queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS))))
    check(status_becomes(window, PICTURE_HINT) == PICTURE_HINT,
          "over the picture the bar shows the picture's hint")
    xdotool("mousemove", *map(str, centre(titles["Опции"])))
    text = status_becomes(window, WINDOW_HINT)
    print("     status bar over the closed title:", repr(text))
    check(text == WINDOW_HINT, "over the closed title the bar shows the window's hint")
    xdotool("click", "1")
    text = status_becomes(window, "Опции")
    print("     status bar with its menu open:", repr(text))
    check(text == "Опции", "with its menu open the bar shows the title's hint")
    xdotool("key", "Escape", "Escape")

    # A click on the first title, then the pointer slides along the bar with no button held:
    # each title it reaches opens its menu, and the bar shows that title's hint.
    x, y = centre(titles[MENU_TITLES[0]])
    xdotool("mousemove", str(x), str(y), "click", "1")
    check(status_becomes(window, MENU_TITLES[0]) == MENU_TITLES[0],
          f"a click on '{MENU_TITLES[0]}' shows its hint")
    for name in MENU_TITLES[1:]:
        box_x = centre(titles[name])[0]
        while x < box_x:
            x = min(x + 5, box_x)
            xdotool("mousemove", str(x), str(y))
        text = status_becomes(window, name)
        print(f"     status bar after sliding onto '{name}':", repr(text))
        check(text == name, f"sliding onto '{name}' shows its hint")
    xdotool("key", "Escape", "Escape")
    xdotool("mousemove", "0", "0")


def check_about(app):
    """The About window: each memo named by its heading, the first with the focus; Down moves
    the caret line by line, which the screen reader hears of; Tab goes to the second memo; Esc
    leaves the window open."""
    xdotool("key", "ctrl+F1")
    about = wait_for(lambda: [app.getChildAtIndex(i) for i in range(app.childCount)
                              if app.getChildAtIndex(i).name == ABOUT_CAPTION])
    check(bool(about), "the About window opens")
    if not about:
        return
    about = about[0]
    memos = wait_for(lambda: [n for n in descendants(about) if n.getRole() == pyatspi.ROLE_TEXT])
    check([m.name for m in memos] == ABOUT_MEMOS, f"its memos are named {ABOUT_MEMOS}")
    if len(memos) != 2:
        return
    first, second = memos
    check(wait_for(lambda: first.getState().contains(pyatspi.STATE_FOCUSED)),
          "the first memo has the focus")
    def moves_in_first(events):
        return [offset for (_, _, name, offset) in events if name == ABOUT_MEMOS[0]]

    events = listen_while(["object:text-caret-moved"],
                          lambda _: xdotool("key", "--delay", "200", "Down", "Down", "Down"),
                          until=lambda events: len(moves_in_first(events)) >= 3)
    moves = moves_in_first(events)
    print("     caret moved to:", moves)
    check(len(moves) == 3 and moves == sorted(moves) and moves[0] > 0,
          "Down moves the caret three times, line by line, and the screen reader hears of it")
    text = first.queryText()
    line = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    print("     line at the caret:", repr(line))
    check(text.caretOffset > 0 and line.strip() != "", "there is a line under the caret to read")
    xdotool("key", "Tab")
    check(wait_for(lambda: second.getState().contains(pyatspi.STATE_FOCUSED)),
          "Tab gives the second memo the focus")
    # Esc, then Tab: once Tab has taken the focus from the second memo, the window has had the
    # Esc before it.
    xdotool("key", "Escape", "Tab")
    wait_for(lambda: not second.getState().contains(pyatspi.STATE_FOCUSED))
    still = [app.getChildAtIndex(i) for i in range(app.childCount)]
    check(any(w.name == ABOUT_CAPTION and w.getState().contains(pyatspi.STATE_SHOWING)
              for w in still), "Esc leaves the About window open")
    xdotool("key", "alt+F4")


def main(program):
    process = subprocess.Popen([program], stderr=subprocess.DEVNULL)
    try:
        window = find_main_window("as Quellarin")
        if window is None:
            return
        check_names(window)
        check_results(window)
        check_menu_bar_hints(window)
        check_about(application())
    finally:
        process.terminate()
        process.wait(timeout=10)


if __name__ == "__main__":
    main(sys.argv[1])
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
