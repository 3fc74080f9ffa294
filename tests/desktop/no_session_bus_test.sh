#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Run inside desktop_session.sh with QUELLARIN_DESKTOP_BUS=none: an X server and a window manager,
# no D-Bus session. Starts Quellarin with nothing in its environment but HOME, PATH, DISPLAY and
# LANG, as over ssh -X, runs a session (example, calculate, save, quit) and checks that the report
# is all it leaves: no session bus started, nothing in the home folder, nothing of its own in the
# temporary folder. The web site command (F2) starts the desktop's opener, a stand-in here, which must get
# the environment the program was started with.
# Usage: no_session_bus_test.sh PROGRAM
set -euo pipefail
shopt -s extglob
program=$1
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

home=$(mktemp -d)
temporary=$(mktemp -d)
opener=$(mktemp -d)
printf '#!/bin/sh\nenv >"%s/environment"\n' "$opener" >"$opener/xdg-open"
chmod +x "$opener/xdg-open"
# The X server's cookie where the X library looks for it without XAUTHORITY.
touch "$home/.Xauthority"
xauth -f "${XAUTHORITY:?}" extract - "$DISPLAY" | xauth -q -f "$home/.Xauthority" merge -

# The bus processes (dbus-launch, dbus-daemon) that know this display, found through /proc.
buses_on_this_display() {
  local process pid
  for process in /proc/[0-9]*; do
    pid=${process#/proc/}
    [[ "$(cat "$process/comm" 2>/dev/null)" == dbus-@(launch|daemon) ]] || continue
    if tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qx "DISPLAY=$DISPLAY"; then
      echo "$pid"
    fi
  done
}
command_of() {
  tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline"
}
before=$(buses_on_this_display)
cleanup() {
  local pid
  # Only what this run started: buses that were not there before it.
  for pid in $(buses_on_this_display); do
    grep -qx "$pid" <<<"$before" || kill "$pid" 2>/dev/null || true
  done
  [[ -n "${pid_program:-}" ]] && kill "$pid_program" 2>/dev/null || true
  rm -rf "$home" "$temporary" "$opener"
}
trap cleanup EXIT

# TMPDIR is the one addition: it shows what the program, or Qt for it, puts in a temporary folder.
env -i HOME="$home" PATH="$opener:$PATH" DISPLAY="$DISPLAY" LANG=ru_RU.UTF-8 TMPDIR="$temporary" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$program" 2>/dev/null &
pid_program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid_program" | head -1 || true)
if [[ -z "$window" ]]; then
  fail "the main window did not appear"
  exit 1
fi

# Presses keys in the window that has the focus once `name` is that window.
press_in() {  # press_in NAME KEYS...
  local name=$1
  shift
  for _ in $(seq 300); do
    [[ "$(xdotool getactivewindow getwindowname 2>/dev/null || true)" == "$name" ]] && break
    sleep 0.1
  done
  xdotool key --delay 50 "$@"
}
press_in "Расчёт симметричного мультивибратора" F5
press_in "Внимание!" Return
press_in "Расчёт симметричного мультивибратора" F9 ctrl+s
press_in "Сохранение исходных данных и результатов расчёта" ctrl+a
xdotool type --delay 20 "$home/report.txt"
xdotool key Return
for _ in $(seq 300); do
  [[ -s "$home/report.txt" ]] && break
  sleep 0.1
done
# On a busy machine the window manager may name the main window active a moment before the
# closing save dialog hands it the keyboard, and F2 is lost: press it again until the opener runs.
for _ in $(seq 6); do
  press_in "Расчёт симметричного мультивибратора" F2
  for _ in $(seq 100); do
    [[ -s "$opener/environment" ]] && break 2
    sleep 0.1
  done
done
press_in "Расчёт симметричного мультивибратора" ctrl+q
status=0
timeout 60 tail --pid="$pid_program" -f /dev/null || fail "the program did not end"
wait "$pid_program" || status=$?
pid_program=
[[ $status -eq 0 ]] || fail "the program ended with status $status"

# "25", "8", "7", "10" and the five results of the mid-frequency example.
size=$(stat -c %s "$home/report.txt" 2>/dev/null || echo none)
[[ "$size" == 909 ]] && echo "ok   the report: 909 bytes" || fail "the report has $size bytes, not 909"
left=$(cd "$home" && find . -mindepth 1 ! -name .Xauthority ! -name report.txt)
[[ -z "$left" ]] && echo "ok   nothing else in the home folder" || fail "left in the home folder: $left"
# Qt 6.4 itself makes an empty private runtime-USER folder here, where XDG_RUNTIME_DIR is unset,
# to look for a Flatpak marker in (at start-up and whenever it opens an address); any Qt 6.4
# program does.
left=$(cd "$temporary" && find . -mindepth 1 ! -path "./runtime-$(id -un)")
[[ -z "$left" ]] && echo "ok   nothing in the temporary folder but Qt's runtime folder" ||
  fail "left in the temporary folder: $left"
if [[ ! -s "$opener/environment" ]]; then
  fail "the web site command started no opener"
elif grep -E '^(DBUS_SESSION_BUS_ADDRESS|GSETTINGS_BACKEND)=' "$opener/environment"; then
  fail "the opener got the program's own variables above"
else
  echo "ok   the opener got the environment the program was started with"
fi
started=$(for pid in $(buses_on_this_display); do grep -qx "$pid" <<<"$before" || echo "$pid"; done)
if [[ -z "$started" ]]; then
  echo "ok   no session bus started"
else
  for pid in $started; do
    fail "session bus started: $pid $(command_of "$pid")"
  done
fi
exit $((failures > 0))
