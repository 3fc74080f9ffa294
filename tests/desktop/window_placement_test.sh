#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Run inside desktop_session.sh. Starts Quellarin under openbox and checks, with the X tools,
# that the main window and the About window are centred frame and title bar included, and that
# the main window's class is the StartupWMClass of the desktop entry, so a desktop matches the
# window to the entry and shows the entry's icon.
# Usage: window_placement_test.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
program=$1
entry=$2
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

# Prints "left top width height" of the frame round window $1, from the client's place and the
# frame extents that the window manager announced.
frame_of() {
  local x y w h extents
  read -r x y w h < <(LC_ALL=C xwininfo -id "$1" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  extents=$(LC_ALL=C xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"$extents"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

check_centred() {  # check_centred NAME WINDOW
  local left top width height frame last=
  # Wait for the window manager's frame, then for the window to come to rest: it is placed
  # again once the frame is known.
  for _ in $(seq 100); do
    LC_ALL=C xprop -id "$2" _NET_FRAME_EXTENTS | grep -q "=" && break
    sleep 0.1
  done
  for _ in $(seq 50); do
    sleep 0.3
    frame=$(frame_of "$2")
    [[ "$frame" == "$last" ]] && break
    last=$frame
  done
  read -r left top width height <<<"$frame"
  echo "     $1: frame ${width}×${height} at $left,$top on ${screen_width}×${screen_height}"
  check "$1 frame left" "$(((screen_width - width) / 2))" "$left"
  check "$1 frame top" "$(((screen_height - height) / 2))" "$top"
}

"$program" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(timeout 30 xdotool search --sync --onlyvisible --class quellarin | head -1 || true)
if [[ -z "$main" ]]; then
  echo "FAIL the main window did not appear"
  exit 1
fi
check_centred "main window" "$main"

class=$(LC_ALL=C xprop -id "$main" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
check "window class = StartupWMClass" "$(sed -n 's/^StartupWMClass=//p' "$entry")" "$class"

xdotool windowactivate --sync "$main" key ctrl+F1
about=
for _ in $(seq 50); do
  about=$(xdotool search --onlyvisible --class quellarin | grep -vx "$main" | tail -1 || true)
  [[ -n "$about" ]] && break
  sleep 0.1
done
check "About window opened" yes "$([[ -n "$about" ]] && echo yes || echo no)"
[[ -n "$about" ]] && check_centred "About window" "$about"

((failures == 0))
