#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Run inside desktop_session.sh. Starts Quellarin under openbox, at 1× and at 2× scale, and
# checks, from the moment each window is mapped (frame_watch), that the main window and the
# About window appear centred, frame and title bar included, stay where they appeared, and are
# drawn from the first look at them on; and that the main window's class is the StartupWMClass
# of the desktop entry, so a desktop matches the window to the entry and shows the entry's icon.
# Usage: window_placement_test.sh PROGRAM DESKTOP_ENTRY FRAME_WATCH
set -euo pipefail
program=$1
entry=$2
frame_watch=$3
failures=0

check() {  # check WHAT EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok   $1: $3"
  else
    echo "FAIL $1: expected $2, got $3"
    failures=$((failures + 1))
  fi
}

read -r screen_width screen_height < <(LC_ALL=C xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

centre() {  # centre SCREEN FRAME: where the frame starts, at least 0
  local at=$((($1 - $2) / 2))
  echo $((at < 0 ? 0 : at))
}

# Checks the frame that frame_watch saw mapped $2-th (1 = first) in its log $3.
check_window() {  # check_window NAME INDEX LOG SLACK
  local name=$1 frame left top width height
  frame=$(awk '$1 == "map" {print $2}' "$3" | sed -n "${2}p")
  if [[ -z "$frame" ]]; then
    check "$name mapped" yes no
    return
  fi
  read -r left top width height < <(awk -v f="$frame" '$1 == "map" && $2 == f {print $3, $4, $5, $6}' "$3")
  echo "     $name: frame ${width}×${height} mapped at $left,$top on ${screen_width}×${screen_height}"
  # At 2× the inside can only start on an even pixel, and openbox's frame line is one pixel wide.
  local expected_left expected_top
  expected_left=$(centre "$screen_width" "$width")
  expected_top=$(centre "$screen_height" "$height")
  check "$name frame left within $4 of the centred place" yes \
    "$( ((left >= expected_left - $4 && left <= expected_left + $4)) && echo yes || echo "no ($left, centred $expected_left)")"
  check "$name frame top within $4 of the centred place" yes \
    "$( ((top >= expected_top - $4 && top <= expected_top + $4)) && echo yes || echo "no ($top, centred $expected_top)")"
  check "$name moves after it is mapped" "" \
    "$(awk -v f="$frame" '$1 == "move" && $2 == f {printf "to %s,%s after %s ms; ", $4, $5, $3}' "$3")"
  local first painted
  first=$(awk -v f="$frame" '$1 == "first" && $2 == f {print $3}' "$3")
  painted=$(awk -v f="$frame" '$1 == "painted" && $2 == f {print $3}' "$3")
  echo "     $name: first looked at $first ms after the map, drawn as at the end from $painted ms"
  check "$name is drawn when it is first looked at" "$first" "$painted"
}

pid=
watcher=
trap 'kill $pid $watcher 2>/dev/null || true' EXIT

run() {  # run SCALE SLACK
  local log main about
  log=$(mktemp)
  "$frame_watch" >"$log" &
  watcher=$!
  # The watch has begun once it says so.
  for _ in $(seq 100); do
    grep -q ready "$log" && break
    sleep 0.05
  done
  QT_SCALE_FACTOR=$1 "$program" 2>/dev/null &
  pid=$!
  main=$(timeout 30 xdotool search --sync --onlyvisible --class quellarin | head -1 || true)
  if [[ -z "$main" ]]; then
    check "the main window appeared at $1×" yes no
    kill "$pid" "$watcher" 2>/dev/null || true
    return
  fi
  if [[ $1 == 1 ]]; then
    local class
    class=$(LC_ALL=C xprop -id "$main" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
    check "window class = StartupWMClass" "$(sed -n 's/^StartupWMClass=//p' "$entry")" "$class"
  fi
  # The samples of a window's inside run for two seconds after its map.
  sleep 2.5
  xdotool windowactivate --sync "$main" key ctrl+F1
  for _ in $(seq 50); do
    about=$(xdotool search --onlyvisible --class quellarin | grep -vx "$main" | tail -1 || true)
    [[ -n "$about" ]] && break
    sleep 0.1
  done
  check "About window opened at $1×" yes "$([[ -n "$about" ]] && echo yes || echo no)"
  sleep 2.5
  # The watch ends before the program does: a window manager may move a frame as it lets go of
  # a window that is going.
  kill -TERM "$watcher"
  wait "$watcher" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_window "main window at $1×" 1 "$log" "$2"
  check_window "About window at $1×" 2 "$log" "$2"
  rm -f "$log"
}

run 1 0
run 2 1

((failures == 0))
