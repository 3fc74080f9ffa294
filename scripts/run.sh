#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Quellarin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
exec build/app/quellarin
