#!/usr/bin/env bash
# Renders the 32x32 PNG icons of the two programs from app/pictures/program_icon.svg and
# check_app/pictures/check_icon.svg. The PNGs are kept in the repository so that building and
# packaging need no SVG renderer; run this script again after changing an SVG. It uses rsvg-convert from the Debian package librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  echo "render_icon.sh: rsvg-convert not found; install it with: apt-get install librsvg2-bin" >&2
  exit 1
fi

render() {  # render SVG APP_ID
  rsvg-convert --width 32 --height 32 --keep-aspect-ratio --format png \
    --output "packaging/icons/32x32/$2.png" "$1"
}
render app/pictures/program_icon.svg org.quellarin.Quellarin
render check_app/pictures/check_icon.svg org.quellarin.QuellarinCheck
