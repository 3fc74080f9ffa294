#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine, builds the programs and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
# The build is the quickest that still finds what the sanitizers find: Clang, whose precompiled
# headers load fast, without optimisation (the Test build type), and without the benchmarks and
# measurements, which no test runs (every other build has them).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=${QUELLARIN_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Test \
  -DQUELLARIN_SANITIZE=ON -DQUELLARIN_BUILD_MEASUREMENTS=OFF
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
