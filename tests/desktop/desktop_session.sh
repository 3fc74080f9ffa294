#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a desktop of its own: an X server (Xvfb, 1280×1024), the openbox window
# manager, a D-Bus session and the accessibility bus that screen readers use.
# Usage: desktop_session.sh COMMAND [ARGUMENTS...]
# QUELLARIN_TEST_DISPLAY=N runs the X server as display :N instead of the first free one that
# xvfb-run -a picks; the desktop tests then take turns on it.
# QUELLARIN_DESKTOP_BUS=none leaves out the D-Bus session and the accessibility bus, as on a bare
# X server or over ssh -X. QUELLARIN_TEST_SCREEN=WIDTHxHEIGHT sets another screen size.
set -euo pipefail

# A session that could not be set up (the X server or the window manager did not come up, as
# happens now and then when several X servers start at once) is set up afresh, up to three times;
# the command's own result is never retried.
readonly no_session=75
if [[ -z "${QUELLARIN_DESKTOP_SESSION:-}" ]]; then
  display=${QUELLARIN_TEST_DISPLAY:-}
  display=${display#:}
  turn=()
  if [[ -z "$display" ]]; then
    server=(-a)
  elif [[ "$display" =~ ^[0-9]+$ ]]; then
    server=(-n "$display")
    # One X server at a time on the chosen display: tests that run at once wait for their turn,
    # and then for the last one's server, which xvfb-run stops without waiting, to be gone. The
    # lock is not handed down, so nothing the session leaves running can keep it.
    turn=(flock -o "${TMPDIR:-/tmp}/quellarin-test-display-$display.lock" bash -c
      'for _ in $(seq 100); do [[ -e /tmp/.X$0-lock ]] || break; sleep 0.1; done; exec "$@"'
      "$display")
  else
    echo "desktop_session.sh: QUELLARIN_TEST_DISPLAY must be a display number, not '$display'" >&2
    exit 2
  fi
  server_log=$(mktemp)
  trap 'rm -f "$server_log"' EXIT
  for attempt in 1 2 3; do
    status=0
    "${turn[@]}" env QUELLARIN_DESKTOP_SESSION=1 xvfb-run "${server[@]}" -e "$server_log" \
      -s "-screen 0 ${QUELLARIN_TEST_SCREEN:-1280x1024}x24" "$0" "$@" || status=$?
    ((status == no_session)) || exit "$status"
    echo "desktop_session.sh: no desktop on attempt $attempt; the X server said:" >&2
    cat "$server_log" >&2
  done
  exit 1
fi

wm_log=$(mktemp)
cleanup() {
  rm -f "$wm_log"
  [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null || true
  [[ -n "${bus:-}" ]] && kill "$bus" 2>/dev/null || true
  [[ -n "${DBUS_SESSION_BUS_PID:-}" ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
}
trap cleanup EXIT

if [[ "${QUELLARIN_DESKTOP_BUS:-}" != none ]]; then
  eval "$(dbus-launch --sh-syntax)"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
fi
openbox >"$wm_log" 2>&1 &
wm=$!
# The window manager is ready once it announces itself on the screen.
ready=
for _ in $(seq 300); do
  if LC_ALL=C xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    ready=1
    break
  fi
  sleep 0.1
done
if [[ -z "$ready" ]]; then
  echo "desktop_session.sh: openbox did not start on $DISPLAY:" >&2
  cat "$wm_log" >&2
  exit "$no_session"
fi

# Russian regional settings whatever the caller's (debhelper sets LC_ALL=C.UTF-8): no LC_
# variable outranks LANG. (A shell warns of an LC_ALL that names a locale it lacks.)
unset LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER \
  LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION
export LANG=ru_RU.UTF-8 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The program is stopped by a signal at the end of each test; leaks are not its subject here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
"$@"
