#!/usr/bin/env bash
# Renders PNG screenshots of Quellarin under Xvfb at 1× and 2× scale: the main window with the
# results of the mid-frequency example, each menu open (and the examples submenu), and the About
# window. Usage: scripts/screenshots.sh [PROGRAM] [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/app/quellarin}
out=${2:-build/screenshots}
mkdir -p "$out"

if [[ -z "${QUELLARIN_IN_XVFB:-}" ]]; then
  exec env QUELLARIN_IN_XVFB=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$program" "$out"
fi

export LANG=ru_RU.UTF-8
topmost() { xdotool search --onlyvisible --class quellarin | tail -1; }
press() {
  for key in "$@"; do
    xdotool windowfocus --sync "$(topmost)" 2>/dev/null || true
    xdotool key "$key"
    sleep 0.4
  done
}
shot() { sleep 0.5; import -window root -trim "$out/$1.png"; echo "$out/$1.png"; }

for scale in 1 2; do
  QT_SCALE_FACTOR=$scale "$program" 2>/dev/null &
  pid=$!
  xdotool search --sync --onlyvisible --class quellarin >/dev/null
  sleep 1
  press F5 Return F9
  shot "main-${scale}x"
  # Alt alone puts the menu bar in keyboard mode; Down opens a menu, Right the next one.
  press alt Down
  shot "menu-calculation-${scale}x"
  press Right
  shot "menu-options-${scale}x"
  press Down Right
  shot "menu-examples-${scale}x"
  press Escape Escape Escape alt Right Right Down
  shot "menu-information-${scale}x"
  press Escape Escape Escape ctrl+F1
  sleep 1.2
  shot "about-${scale}x"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
