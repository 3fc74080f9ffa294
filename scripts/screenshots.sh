#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders PNG screenshots of Quellarin under Xvfb with the openbox window manager at 1× and 2×
# scale: the main window with the results of the mid-frequency example, a menu-bar title under
# the pointer, the menu bar in keyboard mode, each menu open (and the examples submenu), the save
# dialog and the About window. Given quellarin-check, the check window instead, on the screens it
# must fit (1366 × 768 and 1280 × 1024 at 1×, 2560 × 1440 and 2560 × 2048 at 2×): the
# mid-frequency example, an input it refuses, the simulation tab after the mid example has been
# simulated, its waveforms zoomed on the start-up with the currents shown, the cursor and two
# markers put from the keyboard ("measured"), and the Monte Carlo tab's histogram after 200 runs
# of it.
# Usage: scripts/screenshots.sh [PROGRAM] [OUTDIR] [light|dark|wayland]
# "dark" runs the program under GTK's Adwaita dark theme through Qt's GTK platform theme
# (Debian packages qt6-gtk-platformtheme and gnome-themes-extra). "wayland" shows the check's
# simulation tab under Weston's headless compositor instead (Debian packages weston and
# qt6-wayland), where no input can be sent: the whole run as the window first shows it.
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

# Under Weston: its headless back end, and its own screenshooter (which needs --debug).
if [[ "$theme" == wayland ]]; then
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  out=$(realpath "$out")
  program=$(realpath "$program")
  XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-shots \
    --width=1280 --height=1024 --use-pixman --debug --idle-time=0 >"$runtime/weston.log" 2>&1 &
  weston=$!
  for _ in $(seq 100); do
    [[ -S "$runtime/wayland-shots" ]] && break
    sleep 0.1
  done
  env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-shots QT_QPA_PLATFORM=wayland \
    LANG=ru_RU.UTF-8 "$program" --simulate 25 8 7 10 2>/dev/null &
  pid=$!
  sleep 6
  (cd "$runtime" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-shots weston-screenshooter \
    >/dev/null 2>&1)
  shot=$(find "$runtime" -maxdepth 1 -name 'wayland-screenshot-*.png' | head -1)
  [[ -n "$shot" ]] && mv "$shot" "$out/simulated-weston.png" && echo "$out/simulated-weston.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$weston" 2>/dev/null || true
  wait "$weston" 2>/dev/null || true
  rm -rf "$runtime"
  exit 0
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
    "measured --simulate 25 8 7 10" "montecarlo --monte-carlo --seed=1 25 8 7 10"; do
    read -r name inputs <<<"$state"
    # shellcheck disable=SC2086  # the inputs are separate arguments
    QT_SCALE_FACTOR=$scale "$program" $inputs 2>/dev/null &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | tail -1) || true
    sleep 2.5
    if [[ "$name" == measured && -n "$window" ]]; then
      # A click in the chart (the right half of the window, half-way down) gives it the keys;
      # Delete takes back the marker the click put. Tab to the table, the boxes of Iк VT1 and
      # Iк VT2, and back; the cursor to t = 0 and three zooms about it show the start-up; the
      # markers one period apart, and the cursor a little further on.
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) click 1
      sleep 0.5
      press Delete Tab Down Down Down Down space Down space shift+Tab
      xdotool key --delay 20 --repeat 100 shift+Left
      press plus plus plus
      xdotool key --delay 20 --repeat 18 shift+Right
      press 1
      xdotool key --delay 20 --repeat 29 shift+Right
      press 2
      xdotool key --delay 20 --repeat 12 shift+Right
      sleep 0.5
    elif [[ "$name" == montecarlo ]]; then
      # Each run is a child of the program (ngspice under its guard process): wait for the
      # first to start, then until none has been running for five seconds.
      for _ in $(seq 120); do
        pgrep -P "$pid" >/dev/null && break
        sleep 0.5
      done
      idle=0
      for _ in $(seq 900); do
        if pgrep -P "$pid" >/dev/null; then idle=0; else idle=$((idle + 1)); fi
        ((idle >= 10)) && break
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
