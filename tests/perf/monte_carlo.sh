#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Times the Monte Carlo of the three examples (monte_carlo_timing): 200 runs each on two threads,
# with the percentiles, the share inside the check's predicted range and the runs without a
# frequency; then the check window while it runs them (the largest gap between 10 ms ticks) and
# how long a Cancel takes to be answered. Targets: 200 runs of the mid example under 15 s on two
# cores, no gap over 100 ms, cancel within 0.5 s.
#
# Usage: tests/perf/monte_carlo.sh [BUILD_DIR]   (default: build-rel, then build-dev, build)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-}
if [[ -z "$build" ]]; then
  for candidate in build-rel build-dev build; do
    [[ -x "$candidate/tests/perf/monte_carlo_timing" ]] && build=$candidate && break
  done
fi
driver="$build/tests/perf/monte_carlo_timing"
[[ -x "$driver" ]] || { echo "no monte_carlo_timing in '$build'; build the target first" >&2; exit 2; }

designs=(
  "40 15 4.5 0.002"  # low example
  "25 8 7 10"        # mid example
  "10 1.2 1.5 490"   # high example
)

run() {
  if command -v xvfb-run >/dev/null && [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1366x768x24" "$@"
  else
    "$@"
  fi
}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-$(command -v xvfb-run >/dev/null && echo xcb || echo offscreen)}
export LANG=ru_RU.UTF-8

echo "== 200 runs on two threads"
run "$driver" --threads 2 "${designs[@]}" 2>/dev/null
echo "== the window while it runs them, and Cancel"
run "$driver" --threads 2 --responsive "${designs[1]}" 2>/dev/null
