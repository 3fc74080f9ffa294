#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the 32x32 PNG icons of the two programs from packaging/icons/quellarin.svg and
# quellarin-check.svg. The PNGs are kept in the repository so that building and packaging need no
# SVG renderer; run this script again after changing an SVG. It uses rsvg-convert from the Debian
# package librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  echo "render_icon.sh: rsvg-convert not found; install it with: apt-get install librsvg2-bin" >&2
  exit 1
fi

for program in quellarin quellarin-check; do
  rsvg-convert --width 32 --height 32 --keep-aspect-ratio --format png \
    --output "packaging/icons/$program-32.png" "packaging/icons/$program.svg"
done
