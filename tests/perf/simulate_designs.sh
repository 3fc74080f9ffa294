#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Times the simulation of the three examples and of the corners of the input range as the check
# window does it (simulate_and_plot): the check, ngspice and the chart rendered to an image, once
# with the cut-off frequency the design asks for and once with fast (1 GHz) transistors. Then opens the check window and, for each design, records the largest gap between the
# ticks of a 10 ms timer while the simulation runs and its chart is drawn. Targets: under 2 s per
# design, no gap over 100 ms.
#
# Usage: tests/perf/simulate_designs.sh [BUILD_DIR]   (default: build-rel, then build-dev, build)
# Runs under Xvfb when xvfb-run is there, else on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-}
if [[ -z "$build" ]]; then
  for candidate in build-rel build-dev build; do
    [[ -x "$candidate/tests/perf/simulate_and_plot" ]] && build=$candidate && break
  done
fi
driver="$build/tests/perf/simulate_and_plot"
[[ -x "$driver" ]] || { echo "no simulate_and_plot in '$build'; build the target first" >&2; exit 2; }

designs=(
  "40 15 4.5 0.002"             # low example
  "25 8 7 10"                   # mid example
  "10 1.2 1.5 490"              # high example
  "2 20000 100 0.0000001"       # largest C (820 F), 0.0001 Hz
  "1.0000001 20000 1000 0.0000001"  # gain just above 1, 1200 V
  "1.5 20000 1000 0.0000001"    # 14 A, 1200 V, 0.0001 Hz
  "50000 0.001 1000 0.0000001"  # largest R2 (8.6e13 Ω), 1200 V, 0.0001 Hz
  "25 8 7 0.0000001"            # 0.0001 Hz
  "25 8 7 5000"                 # 5 MHz, smallest C (6.8 pF)
  "10 20 1 5000"                # 5 MHz, 220 pF
  "50000 8 7 10"                # gain 50000
  "25 8 1000 10"                # 1200 V
)

run() {
  if command -v xvfb-run >/dev/null && [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1366x768x24" "$@"
  else
    "$@"
  fi
}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-$(command -v xvfb-run >/dev/null && echo xcb || echo offscreen)}

echo "== simulate and plot (seconds)"
run "$driver" "${designs[@]}" 2>/dev/null
run "$driver" --fast "${designs[@]}" 2>/dev/null | tail -n +2
echo "== the window while it simulates"
run "$driver" --responsive "${designs[@]}" 2>/dev/null
run "$driver" --responsive --fast "${designs[@]}" 2>/dev/null
