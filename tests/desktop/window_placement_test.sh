#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Run inside desktop_session.sh. Starts Quellarin under openbox, at 1× and at 2× scale, and
# checks, from the moment each window is mapped (frame_watch), that the main window and the
# About window appear centred, frame and title bar included, and stay where they appeared; that
# each is mapped with its picture as its background, so that its inside, as the X server first
# shows it, is the picture the program then draws; and that the main window's class is the
# StartupWMClass of the desktop entry, so a desktop matches the window to the entry and shows
# the entry's icon. Nothing here depends on which process runs first: each step waits for what
# it needs, for at most 60 seconds.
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

# Runs COMMAND until it succeeds, for at most 60 seconds; fails if it never did.
wait_until() {  # wait_until COMMAND...
  local deadline=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

read -r screen_width screen_height < <(LC_ALL=C xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')

centre() {  # centre SCREEN FRAME: where the frame starts, at least 0
  local at=$((($1 - $2) / 2))
  echo $((at < 0 ? 0 : at))
}

# The frame that frame_watch saw mapped N-th (1 = first) in its log.
nth_frame() {  # nth_frame N LOG
  awk '$1 == "map" {print $2}' "$2" | sed -n "${1}p"
}

# True once frame_watch has compared the N-th frame's first look with its drawing.
judged() {  # judged N LOG
  local frame
  frame=$(nth_frame "$1" "$2")
  [[ -n "$frame" ]] && grep -q "^shown $frame " "$2"
}

# Checks the frame that frame_watch saw mapped N-th in its log.
check_window() {  # check_window NAME N LOG SLACK
  local name=$1 frame left top width height
  frame=$(nth_frame "$2" "$3")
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
    "$(awk -v f="$frame" '$1 == "move" && $2 == f {printf "to %s,%s; ", $3, $4}' "$3")"
  local shown
  shown=$(awk -v f="$frame" '$1 == "shown" && $2 == f {$1 = $2 = ""; print substr($0, 3)}' "$3")
  echo "     $name: as first seen against as drawn: ${shown:-not compared}"
  check "$name is shown drawn from the moment it is mapped" alike "${shown%% *}"
}

pid=
watcher=
trap 'kill $pid $watcher 2>/dev/null || true' EXIT

run() {  # run SCALE SLACK
  local log main about
  log=$(mktemp)
  "$frame_watch" >"$log" &
  watcher=$!
  if ! wait_until grep -q '^ready$' "$log"; then
    check "the watch began at $1×" yes no
    return
  fi
  QT_SCALE_FACTOR=$1 "$program" 2>/dev/null &
  pid=$!
  main=$(timeout 60 xdotool search --sync --onlyvisible --class quellarin | head -1 || true)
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
  # The main window is judged before the About window covers it.
  wait_until judged 1 "$log" || true
  xdotool windowactivate --sync "$main" key ctrl+F1
  about_shown() {
    about=$(xdotool search --onlyvisible --class quellarin | grep -vx "$main" | tail -1 || true)
    [[ -n "$about" ]]
  }
  wait_until about_shown || true
  check "About window opened at $1×" yes "$([[ -n "$about" ]] && echo yes || echo no)"
  wait_until judged 2 "$log" || true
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
