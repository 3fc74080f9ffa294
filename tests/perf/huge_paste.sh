#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Pastes a huge text into Quellarin's first field and measures what it costs while the field keeps
# the focus. Builds nothing.
#
#   huge_paste.sh [-c CHARS] [-i IDLE_S] [BUILD_DIR]
#   huge_paste.sh [-c CHARS] [-i IDLE_S] QUELLARIN CLIPBOARD_SOURCE
#
# BUILD_DIR (default build-dev) holds app/quellarin and tests/perf/clipboard_source. Under its own
# Xvfb (xvfb-run -a, 1280x1024x24) with openbox and LANG=ru_RU.UTF-8, clipboard_source holds CHARS
# digits "1" (default 10000000) on the clipboard and Ctrl+V pastes them into Edit1, which has the
# focus. Once the program's memory has settled it measures, with Edit1 still focused:
#   - the CPU used over IDLE_S seconds (default 5) of doing nothing;
#   - the resident memory (VmRSS) then, and its peak (VmHWM) at the end;
#   - how long the About window (Ctrl+F1) and the question box of an example (F5) take to appear
#     after the key press (each is closed with Alt+F4, openbox's close key: the question's No);
#   - how long F9 takes to show its message box (the digits are far out of range).
#
# Exit status: 0 every target met (idle CPU < 5 %, RSS < 300 MB, each box within 0.5 s, F9 within
# 0.25 s); 1 a target missed; 2 a measurement failed or bad usage.

set -euo pipefail

usage() { sed -n '2,/^$/p' "$0" | sed 's/^# \{0,1\}//'; }

if [[ ${1-} != --inside ]]; then
    chars=10000000
    idle=5
    while getopts "c:i:h" option; do
        case "$option" in
            c) chars=$OPTARG ;;
            i) idle=$OPTARG ;;
            h) usage; exit 0 ;;
            *) usage >&2; exit 2 ;;
        esac
    done
    shift $((OPTIND - 1))
    if ! [[ $chars =~ ^[1-9][0-9]*$ && $idle =~ ^[1-9][0-9]*$ ]]; then
        echo "huge_paste.sh: CHARS and IDLE_S must be whole numbers of at least 1" >&2
        exit 2
    fi
    if (($# == 2)); then
        quellarin=$1 source=$2
    elif (($# <= 1)); then
        build=${1:-build-dev}
        quellarin=$build/app/quellarin
        source=$build/tests/perf/clipboard_source
    else
        echo "huge_paste.sh: give a build folder or the two programs (-h for help)" >&2
        exit 2
    fi
    for program in "$quellarin" "$source"; do
        if [[ ! -x $program ]]; then
            echo "huge_paste.sh: $program is not an executable; build it first" >&2
            exit 2
        fi
    done
    for tool in xvfb-run openbox xdotool; do
        command -v "$tool" >/dev/null || { echo "huge_paste.sh: $tool is missing" >&2; exit 2; }
    done
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$chars" "$idle" \
        "$(realpath "$quellarin")" "$(realpath "$source")"
fi

chars=$2 idle=$3 quellarin=$4 source=$5
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "huge_paste.sh: $*" >&2; exit 2; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
status_kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$app/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
# The first visible window of the program titled exactly $1 (xdotool's own --name matching does not
# take Cyrillic patterns).
visible() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$window" 2>/dev/null) == "$1" ]]; then
            echo "$window"
            return
        fi
    done
}

# Waits up to 30 s for a visible window of the program with that title; prints the seconds since START.
wait_window() {
    local title=$1 start=$2
    while [[ -z $(visible "$title") ]]; do
        (($(awk -v s="$(since "$start")" 'BEGIN { print (s > 30) }'))) && return 1
        kill -0 "$app" 2>/dev/null || fail "Quellarin ended"
        sleep 0.01
    done
    since "$start"
}

wait_gone() {
    local title=$1 start
    start=$(now)
    while [[ -n $(visible "$title") ]]; do
        (($(awk -v s="$(since "$start")" 'BEGIN { print (s > 60) }'))) && fail "$title stays open"
        sleep 0.05
    done
}

openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
    sleep 0.05
done

mkfifo "$work/source"
"$source" "$chars" >"$work/source" 2>/dev/null &
pids+=($!)
read -r -t 30 line <"$work/source" || fail "the clipboard source did not start"
[[ $line == ready ]] || fail "the clipboard source said: $line"

LANG=ru_RU.UTF-8 LC_ALL= "$quellarin" >/dev/null 2>&1 &
app=$!
pids+=("$app")
main_title="Расчёт симметричного мультивибратора"
wait_window "$main_title" "$(now)" >/dev/null || fail "the main window did not appear"
for _ in $(seq 20); do
    xdotool windowactivate --sync "$(visible "$main_title")" 2>/dev/null && break
    sleep 0.25
done
sleep 1

echo "chars pasted: $chars"
rss_before=$(status_kb VmRSS)
start=$(now)
xdotool key ctrl+v
# The paste has landed when the memory has grown by at least the text (two bytes a character);
# it has settled when the memory then stays put for two seconds, or after 15 s when it never does
# (a field that keeps laying the text out again).
need=$((rss_before + chars * 2 / 1024))
while (($(status_kb VmRSS) < need)); do
    (($(awk -v s="$(since "$start")" 'BEGIN { print (s > 120) }'))) && fail "the paste never landed"
    sleep 0.1
done
landed=$(since "$start")
arrived=$(now)
last=0 steady=0
while ((steady < 20)); do
    rss=$(status_kb VmRSS)
    if ((rss - last < 2048 && last - rss < 2048)); then
        steady=$((steady + 1))
    else
        steady=0
        last=$rss
    fi
    (($(awk -v s="$(since "$arrived")" 'BEGIN { print (s > 15) }'))) && break
    sleep 0.1
done
echo "text landed after: $landed s; settled after: $(since "$start") s"

hz=$(getconf CLK_TCK)
ticks=$(cpu_ticks)
sleep "$idle"
cpu=$(awk -v t="$(($(cpu_ticks) - ticks))" -v hz="$hz" -v s="$idle" \
    'BEGIN { printf "%.1f", 100 * t / hz / s }')
rss=$(($(status_kb VmRSS) / 1024))

start=$(now)
xdotool key ctrl+F1
about=$(wait_window "О программе" "$start") || fail "the About window did not appear"
xdotool key alt+F4
wait_gone "О программе"
sleep 1

start=$(now)
xdotool key F5
question=$(wait_window "Внимание!" "$start") || fail "the question box did not appear"
xdotool key alt+F4
wait_gone "Внимание!"
sleep 1

start=$(now)
xdotool key F9
calculate=$(wait_window "Quellarin" "$start") || fail "F9 showed no message box"
xdotool key Return
wait_gone "Quellarin"
peak=$(($(status_kb VmHWM) / 1024))

met=0
report() {  # label value unit target comparison
    local verdict=met
    (($(awk -v v="$2" -v t="$4" 'BEGIN { print (v < t) }'))) || { verdict=MISSED; met=1; }
    printf "%-36s %8s %-3s (target < %s %s) %s\n" "$1" "$2" "$3" "$4" "$3" "$verdict"
}
report "idle CPU, Edit1 focused:" "$cpu" "%" 5
report "resident memory (VmRSS):" "$rss" "MB" 300
printf "%-36s %8s MB\n" "peak resident memory (VmHWM):" "$peak"
report "About window appears after Ctrl+F1:" "$about" "s" 0.5
report "question box appears after F5:" "$question" "s" 0.5
report "F9 message box appears after:" "$calculate" "s" 0.25
exit "$met"
