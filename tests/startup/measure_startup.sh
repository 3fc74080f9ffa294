#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures how fast Quellarin starts and how much memory it holds against plain_window, a plain Qt
# program that shows the same window and does nothing else; with -c, how fast the design check
# quellarin-check starts against Quellarin itself. Builds nothing.
#
#   measure_startup.sh [-c] [-n RUNS] [-s SETTLE_MS] [-w WARMUP] [BUILD_DIR]
#   measure_startup.sh [-n RUNS] [-s SETTLE_MS] [-w WARMUP] QUELLARIN PLAIN_WINDOW STARTUP_PROBE
#
# BUILD_DIR (default /tmp/startup-build) holds app/quellarin, app/quellarin-check,
# tests/startup/plain_window and tests/startup/startup_probe. Under one Xvfb (xvfb-run -a,
# 1024x768x24) with LANG=ru_RU.UTF-8, it runs each program RUNS times (default 30), alternately
# and in alternating order, after WARMUP unrecorded runs of each (default 3). startup_probe gives
# each run's time from exec to the window being mapped and its VmRSS SETTLE_MS (default 300)
# after that. Prints every run, the medians and the ratios of the program to its baseline.
#
# Exit status: 0 both targets met (Quellarin against plain_window: time ratio <= 1.15, memory
# ratio <= 1.10; quellarin-check against Quellarin: time ratio <= 1.5, memory reported only);
# 1 a target missed; 2 a measurement failed or bad usage.

set -euo pipefail

time_target=1.15
memory_target=1.10

usage() { sed -n '2,/^$/p' "$0" | sed 's/^# \{0,1\}//'; }

runs=30
settle=300
warmup=3
check=
while getopts "cn:s:w:h" option; do
    case "$option" in
        c) check=1 ;;
        n) runs=$OPTARG ;;
        s) settle=$OPTARG ;;
        w) warmup=$OPTARG ;;
        h) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if ! [[ $runs =~ ^[1-9][0-9]*$ && $settle =~ ^[0-9]+$ && $warmup =~ ^[0-9]+$ ]]; then
    echo "measure_startup.sh: RUNS must be at least 1, SETTLE_MS and WARMUP whole numbers" >&2
    exit 2
fi

if (($# == 3)); then
    quellarin=$1 plain=$2 probe=$3
elif (($# <= 1)); then
    build=${1:-/tmp/startup-build}
    quellarin=$build/app/quellarin
    plain=$build/tests/startup/plain_window
    probe=$build/tests/startup/startup_probe
    if [[ -n $check ]]; then
        # The check's window against the main window: the same roles, other programs.
        quellarin=$build/app/quellarin-check
        plain=$build/app/quellarin
    fi
else
    echo "measure_startup.sh: give a build folder or the three programs (-h for help)" >&2
    exit 2
fi
if [[ -n $check ]]; then
    time_target=1.5
    memory_target=
fi
for program in "$quellarin" "$plain" "$probe"; do
    if [[ ! -x $program ]]; then
        echo "measure_startup.sh: $program is not an executable; build it first" >&2
        exit 2
    fi
done
quellarin=$(realpath "$quellarin") plain=$(realpath "$plain") probe=$(realpath "$probe")

# Everything else runs inside one private X server.
if [[ -z ${MEASURE_STARTUP_INSIDE_XVFB:-} ]]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "measure_startup.sh: xvfb-run is missing (Debian package xvfb, with xauth)" >&2
        exit 2
    fi
    export MEASURE_STARTUP_INSIDE_XVFB=1
    exec env MEASURE_STARTUP_TIME_TARGET="$time_target" MEASURE_STARTUP_MEMORY_TARGET="$memory_target" \
        xvfb-run -a -s "-screen 0 1024x768x24" \
        bash "$0" -n "$runs" -s "$settle" -w "$warmup" "$quellarin" "$plain" "$probe"
fi
time_target=${MEASURE_STARTUP_TIME_TARGET:-$time_target}
memory_target=${MEASURE_STARTUP_MEMORY_TARGET-$memory_target}
subject=$(basename "$quellarin")
baseline=$(basename "$plain")

# The same surroundings for both programs: Russian settings, the X platform, a private runtime
# folder (Qt warns without one), nothing that would change how Qt starts.
# (LANG goes to the programs only: this shell has no ru_RU locale to switch to and would say so.)
unset LC_ALL LC_MESSAGES LANGUAGE QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
    QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_DEBUG_PLUGINS QT_LOGGING_RULES QT_PLUGIN_PATH
runtime=$(mktemp -d /tmp/measure-startup.XXXXXX)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime

# One run: "<ms> <rss_kib>", or the failure.
measure() {
    local line
    if ! line=$(LANG=ru_RU.UTF-8 "$probe" -s "$settle" "$1" 2>"$runtime/probe.err"); then
        echo "measure_startup.sh: the probe failed on $1:" >&2
        cat "$runtime/probe.err" >&2
        exit 2
    fi
    echo "$line"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "display $DISPLAY, LANG=ru_RU.UTF-8, $runs runs each after $warmup warm-up runs, settle $settle ms"
echo "program:  $quellarin"
echo "baseline: $plain"
for ((i = 0; i < warmup; i++)); do
    measure "$quellarin" >/dev/null
    measure "$plain" >/dev/null
done

q_ms=() q_kib=() p_ms=() p_kib=()
printf '%4s  %16s %10s  %16s %10s\n' run "${subject:0:13} ms" "KiB" "${baseline:0:13} ms" "KiB"
for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then
        q=$(measure "$quellarin")
        p=$(measure "$plain")
    else
        p=$(measure "$plain")
        q=$(measure "$quellarin")
    fi
    read -r qm qk <<<"$q"
    read -r pm pk <<<"$p"
    q_ms+=("$qm") q_kib+=("$qk") p_ms+=("$pm") p_kib+=("$pk")
    printf '%4d  %16s %10s  %16s %10s\n' "$i" "$qm" "$qk" "$pm" "$pk"
done

qm=$(printf '%s\n' "${q_ms[@]}" | median)
qk=$(printf '%s\n' "${q_kib[@]}" | median)
pm=$(printf '%s\n' "${p_ms[@]}" | median)
pk=$(printf '%s\n' "${p_kib[@]}" | median)
q_fastest=$(printf '%s\n' "${q_ms[@]}" | sort -g | head -n 1)
p_fastest=$(printf '%s\n' "${p_ms[@]}" | sort -g | head -n 1)

awk -v qm="$qm" -v qk="$qk" -v pm="$pm" -v pk="$pk" -v qf="$q_fastest" -v pf="$p_fastest" \
    -v tt="$time_target" -v mt="$memory_target" -v qn="$subject" -v pn="$baseline" 'BEGIN {
    tr = qm / pm; mr = qk / pk
    printf "\nmedians          time to map (ms)   VmRSS (MiB)\n"
    printf "%-16s %16.2f   %11.2f\n", qn, qm, qk / 1024
    printf "%-16s %16.2f   %11.2f\n", pn, pm, pk / 1024
    printf "ratio            %16.3f   %11.3f\n", tr, mr
    printf "target           %16.2f   %11s\n", tt, mt == "" ? "-" : sprintf("%.2f", mt)
    printf "(fastest run: %s %.2f ms, %s %.2f ms)\n", qn, qf, pn, pf
    printf "time:   %s\n", tr <= tt ? "met" : "MISSED"
    memory_ok = mt == "" || mr <= mt
    printf "memory: %s\n", mt == "" ? "reported" : (memory_ok ? "met" : "MISSED")
    exit !(tr <= tt && memory_ok)
}'
