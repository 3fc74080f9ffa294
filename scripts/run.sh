#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine, builds Quellarin and its help file (nothing else) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target quellarin quellarin_help
exec build/app/quellarin
