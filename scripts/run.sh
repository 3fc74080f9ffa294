#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine, builds Quellarin and its help file (nothing else) and starts it.
#   scripts/run.sh                 the calculator
#   scripts/run.sh check [ARG]...  the design check, quellarin-check, with its arguments
set -euo pipefail
cd "$(dirname "$0")/.."

program=quellarin
if [[ "${1:-}" == check ]]; then
  program=quellarin-check
  shift
fi

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target "$program" quellarin_help
exec "build/app/$program" "$@"
