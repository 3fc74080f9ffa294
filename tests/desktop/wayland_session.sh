#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a Wayland desktop of its own: the Weston compositor with its headless back
# end (1280×1024, no screen and no input devices needed), a D-Bus session and the accessibility
# bus that screen readers use. No X server is offered, so the program cannot fall back to X11.
# Usage: wayland_session.sh COMMAND [ARGUMENTS...]
set -euo pipefail

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_log="$runtime/weston.log"
cleanup() {
  [[ -n "${weston:-}" ]] && kill "$weston" 2>/dev/null || true
  [[ -n "${bus:-}" ]] && kill "$bus" 2>/dev/null || true
  [[ -n "${DBUS_SESSION_BUS_PID:-}" ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
unset DISPLAY
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!

socket=wayland-quellarin
weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=1024 \
  --use-pixman --idle-time=0 >"$weston_log" 2>&1 &
weston=$!
# The compositor is ready once its socket is there.
for _ in $(seq 300); do
  [[ -S "$runtime/$socket" ]] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -S "$runtime/$socket" ]]; then
  echo "wayland_session.sh: weston did not start:" >&2
  cat "$weston_log" >&2
  exit 1
fi

# Russian regional settings whatever the caller's (debhelper sets LC_ALL=C.UTF-8): no LC_
# variable outranks LANG.
unset LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER \
  LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland LANG=ru_RU.UTF-8 \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The program is ended by the test; leaks are not its subject here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
"$@"
