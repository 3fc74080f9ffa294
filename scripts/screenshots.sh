#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders PNG screenshots of Quellarin under Xvfb with the openbox window manager at 1× and 2×
# scale: the main window with the results of the mid-frequency example, a menu-bar title under
# the pointer, the menu bar in keyboard mode, each menu open (and the examples submenu), the save
# dialog and the About window. Given quellarin-check, the check window instead, on the screens it
# must fit (1366 × 768 and 1280 × 1024 at 1×, 2560 × 1440 and 2560 × 2048 at 2×): the
# mid-frequency example, an input it refuses, the simulation tab after the mid example has
# been simulated, and the Monte Carlo tab's histogram after 200 runs of it.
# Usage: scripts/screenshots.sh [PROGRAM] [OUTDIR] [light|dark]
# "dark" runs the program under GTK's Adwaita dark theme through Qt's GTK platform theme
# (Debian packages qt6-gtk-platformtheme and gnome-themes-extra).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/quellarin}
out=${2:-build/screenshots}
theme=${3:-light}
mkdir -p "$out"

# ImageMagick and GTK's dark theme, before the first X server.
if [[ -z "${QUELLARIN_IN_XVFB:-}" ]]; then
  bash scripts/setup.sh screenshots
fi

# The check's window sizes itself to the screen: one X server per screen size.
if [[ "$(basename "$program")" == quellarin-check && -z "${QUELLARIN_IN_XVFB:-}" ]]; then
  for screen in 1366x768:1 1280x1024:1 2560x1440:2 2560x2048:2; do
    QUELLARIN_IN_XVFB=1 QUELLARIN_SCREEN=$screen \
      xvfb-run -a -s "-screen 0 ${screen%%:*}x24" "$0" "$program" "$out" "$theme"
  done
  exit 0
fi
if [[ -z "${QUELLARIN_IN_XVFB:-}" ]]; then
  exec env QUELLARIN_IN_XVFB=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$program" "$out" \
    "$theme"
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
  scale=${QUELLARIN_SCREEN#*:}
  size=${QUELLARIN_SCREEN%%:*}
  for state in "check 25 8 7 10" "check-refused 25 8 7 0" "simulated --simulate 25 8 7 10" \
    "montecarlo --monte-carlo --seed=1 25 8 7 10"; do
    read -r name inputs <<<"$state"
    # shellcheck disable=SC2086  # the inputs are separate arguments
    QT_SCALE_FACTOR=$scale "$program" $inputs 2>/dev/null &
    pid=$!
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 || true
    sleep 2.5
    if [[ "$name" == montecarlo ]]; then
      # The runs are the program's ngspice children: wait until they have all ended.
      for _ in $(seq 600); do
        pgrep -P "$pid" ngspice >/dev/null || { sleep 1; pgrep -P "$pid" ngspice >/dev/null || break; }
        sleep 0.5
      done
      sleep 1
    fi
    # The whole screen, to show how the window fits it.
    import -window root "$out/$name-$size-${scale}x-$theme.png"
    echo "$out/$name-$size-${scale}x-$theme.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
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
