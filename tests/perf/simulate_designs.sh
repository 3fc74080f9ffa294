#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Times the simulation of the three examples and of the corners of the input range: each design
# goes from the four inputs through the design equations, the netlist, ngspice and the
# measurements (simulate_design), once with the cut-off frequency the design asks for and once
# with fast (1 GHz) transistors. Prints the wall time of each run; the target is under 2 s.
#
# Usage: tests/perf/simulate_designs.sh [BUILD_DIR]   (default: build-rel, then build)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-}
if [[ -z "$build" ]]; then
  for candidate in build-rel build; do
    [[ -x "$candidate/tests/simulate_design" ]] && build=$candidate && break
  done
fi
driver="$build/tests/simulate_design"
[[ -x "$driver" ]] || { echo "no simulate_design in '$build'; build the target first" >&2; exit 2; }

designs=(
  "low example|40 15 4.5 0.002"
  "mid example|25 8 7 10"
  "high example|10 1.2 1.5 490"
  "largest C, 0.0001 Hz, gain 1.0000001|1.0000001 20000 1 0.0000001"
  "smallest C, 5 MHz, 1200 V|50000 0.001 1000 5000"
  "largest R2 (8.6e13), 1200 V, 0.0001 Hz|50000 0.001 1000 0.0000001"
  "14 A, 1200 V, 0.0001 Hz|1.5 20000 1000 0.0000001"
  "5 MHz|25 8 7 5000"
  "0.0001 Hz|25 8 7 0.0000001"
  "gain 50000|50000 8 7 10"
  "1200 V|25 8 1000 10"
)

printf '%-42s %-12s %-14s %-10s %s\n' design transistors status "wall, s" "simulated output"
worst=0
for entry in "${designs[@]}"; do
  name=${entry%%|*}
  inputs=${entry#*|}
  for speed in needed fast; do
    options=()
    [[ $speed == fast ]] && options=(--ft 1e9)
    start=$(date +%s.%N)
    # shellcheck disable=SC2086
    output=$("$driver" "${options[@]}" $inputs) || true
    end=$(date +%s.%N)
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}')
    status=$(awk '/^status/ {print $2}' <<<"$output")
    simulated=$(grep -o 'output=[^ ]* Hz (x[0-9.]* predicted)' <<<"$output" | head -1 || true)
    printf '%-42s %-12s %-14s %-10s %s\n' "$name" "$speed" "$status" "$wall" "$simulated"
    worst=$(awk -v a="$wall" -v b="$worst" 'BEGIN {print (a > b) ? a : b}')
  done
done
echo "slowest run: $worst s"
