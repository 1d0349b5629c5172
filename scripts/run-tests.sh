#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# CI (CI=true) treats warnings as errors; LV_WERROR=ON|OFF overrides.
werror=${LV_WERROR:-$([ "${CI:-}" = true ] && echo ON || echo OFF)}
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLV_SANITIZE=ON -DLV_WERROR="$werror" >/dev/null
cmake --build build-asan -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
