#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the 32x32 PNG program icon from packaging/icons/quellarin.svg. The PNG is kept in
# the repository so that building and packaging need no SVG renderer; run this script again
# after changing the SVG. It uses rsvg-convert from the Debian package librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  echo "render_icon.sh: rsvg-convert not found; install it with: apt-get install librsvg2-bin" >&2
  exit 1
fi

rsvg-convert --width 32 --height 32 --keep-aspect-ratio --format png \
  --output packaging/icons/quellarin-32.png packaging/icons/quellarin.svg
