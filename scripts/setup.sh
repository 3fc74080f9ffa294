#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, running and testing Quellarin needs, and with
# an argument those of one more job:
#   setup.sh               build, run and test (scripts/run.sh, scripts/test.sh)
#   setup.sh package       and check the Debian package with lintian
#   setup.sh screenshots   and take screenshots (scripts/screenshots.sh)
# A quick no-op when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # exact arithmetic
  libmpfr-dev libgmp-dev
  # tests, benchmarks, and Clang with its sanitizers' and fuzzer's libraries (the test build and
  # fuzzing)
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the window; the design check's chart is Qt Charts, whose CMake files need Qt OpenGL's too
  qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n fonts-liberation
  qt6-charts-dev libqt6opengl6-dev
  # the help file is compiled with chmcmd and read with xchm (F1); the desktop opens files and
  # addresses with xdg-open
  fp-utils xchm xdg-utils
  # GUI tests under a real X server, with a window manager; the window reads the window
  # manager's frame through xcb
  xvfb xauth xdotool x11-utils libx11-dev libxcb1-dev openbox
  # screen-reader tests: the accessibility bus and its Python client
  at-spi2-core dbus-x11 dbus-bin python3-pyatspi
  # the program under a Wayland compositor: Weston and Qt's Wayland platform
  weston qt6-wayland
  # desktop-file and AppStream checks; every file's copyright and licence
  desktop-file-utils appstream reuse git
  # the Debian package (debian/): dpkg-buildpackage and debhelper, whose build dependencies a
  # test checks
  dpkg-dev debhelper file
  # locale sources, for the Russian single-byte locale that the report tests run under
  locales
  # the circuit simulator that the design check runs and the simulation tests run
  ngspice
)
for job in "$@"; do
  case "$job" in
    package) packages+=(lintian) ;;
    # screenshots taken with ImageMagick, also in GTK's dark theme (scripts/screenshots.sh ...
    # dark): Qt's GTK platform theme and Adwaita's dark variant
    screenshots) packages+=(x11-apps imagemagick qt6-gtk-platformtheme gnome-themes-extra) ;;
    *)
      echo "setup.sh: no job '$job'; the jobs are package and screenshots" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ $(id -u) -ne 0 ]]; then sudo=sudo; else sudo=; fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The report encoder must give the same bytes under a Russian Windows-1251 locale as under C.
# Generating that one locale takes about a second.
available=$(locale -a 2>/dev/null || true)
if ! grep -qix 'ru_RU.cp1251' <<<"$available"; then
  echo "setup: generating the ru_RU.CP1251 locale"
  $sudo localedef -i ru_RU -f CP1251 ru_RU.CP1251
fi

# The Debian package whose SPICE models parts/library/ holds, in the version the library names: the
# test parts_import imports them again from it and compares. Only the package file is fetched (the
# import unpacks its files; oregano is never installed or run). Without a network the download
# fails and that test is skipped, so this only warns.
package_cache=${QUELLARIN_PACKAGE_CACHE:-/var/cache/quellarin}
library_index="$(dirname "${BASH_SOURCE[0]}")/../parts/library/index.tsv"
oregano_version=$(sed -n 's/^# package\toregano\t//p' "$library_index")
if ! compgen -G "$package_cache/oregano_${oregano_version/:/%3a}_*.deb" >/dev/null; then
  echo "setup: downloading the Debian package oregano $oregano_version into $package_cache"
  $sudo mkdir -p "$package_cache"
  # The folder is root's, so apt downloads as root rather than as its _apt user either way;
  # saying so keeps it from warning. A machine whose package lists are empty (a fresh container)
  # needs them read first.
  download=(apt-get download -qq -o APT::Sandbox::User=root "oregano=$oregano_version")
  if ! (cd "$package_cache" && $sudo "${download[@]}") &&
     ! ($sudo apt-get update -qq && cd "$package_cache" && $sudo "${download[@]}"); then
    echo "setup: could not download oregano $oregano_version; the test parts_import is skipped"
  fi
fi
