#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders PNG screenshots of Quellarin under Xvfb with the openbox window manager at 1× and 2×
# scale: the main window with the results of the mid-frequency example, a menu-bar title under
# the pointer, the menu bar in keyboard mode, each menu open (and the examples submenu), the save
# dialog and the About window. Given
# quellarin-check, the check window instead: the mid-frequency example, and an input it refuses.
# Usage: scripts/screenshots.sh [PROGRAM] [OUTDIR] [light|dark]
# "dark" runs the program under GTK's Adwaita dark theme through Qt's GTK platform theme
# (Debian packages qt6-gtk-platformtheme and gnome-themes-extra).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/quellarin}
out=${2:-build/screenshots}
theme=${3:-light}
mkdir -p "$out"

# The check's window is larger than the main window: at 2× it needs a larger screen.
screen=1600x1000x24
[[ "$(basename "$program")" == quellarin-check ]] && screen=2800x2000x24
if [[ -z "${QUELLARIN_IN_XVFB:-}" ]]; then
  exec env QUELLARIN_IN_XVFB=1 xvfb-run -a -s "-screen 0 $screen" "$0" "$program" "$out" "$theme"
fi

export LANG=ru_RU.UTF-8
if [[ "$theme" == dark ]]; then
  export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
fi
wm=
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi
topmost() { xdotool search --onlyvisible --class quellarin | tail -1; }
press() {
  for key in "$@"; do
    xdotool windowfocus --sync "$(topmost)" 2>/dev/null || true
    xdotool key "$key"
    sleep 0.4
  done
}
shot() { sleep 0.5; import -window root -trim "$out/$1-$theme.png"; echo "$out/$1-$theme.png"; }

if [[ "$(basename "$program")" == quellarin-check ]]; then
  for scale in 1 2; do
    for state in "check 25 8 7 10" "check-refused 25 8 7 0"; do
      read -r name inputs <<<"$state"
      # shellcheck disable=SC2086  # the four inputs are separate arguments
      QT_SCALE_FACTOR=$scale "$program" $inputs 2>/dev/null &
      pid=$!
      xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 || true
      sleep 1.5
      shot "$name-${scale}x"
      kill "$pid"
      wait "$pid" 2>/dev/null || true
    done
  done
  [[ -n "$wm" ]] && kill "$wm"
  exit 0
fi

for scale in 1 2; do
  QT_SCALE_FACTOR=$scale "$program" 2>/dev/null &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --class quellarin | tail -1)
  sleep 1
  press F5 Return F9
  shot "main-${scale}x"
  # The pointer on the middle title of the closed menu bar.
  xdotool mousemove --window "$window" $((95 * scale)) $((10 * scale))
  shot "title-pointed-${scale}x"
  xdotool mousemove 0 0
  # Alt alone puts the menu bar in keyboard mode, its first title highlighted; Down opens the
  # menu, Right the next one.
  press alt
  shot "menu-keyboard-mode-${scale}x"
  press Down
  shot "menu-calculation-${scale}x"
  press Right
  shot "menu-options-${scale}x"
  press Down Right
  shot "menu-examples-${scale}x"
  press Escape Escape Escape alt Right Right Down
  shot "menu-information-${scale}x"
  press Escape Escape Escape ctrl+s
  sleep 1
  shot "save-${scale}x"
  press Escape ctrl+F1
  sleep 1.2
  shot "about-${scale}x"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
[[ -n "$wm" ]] && kill "$wm"
exit 0
