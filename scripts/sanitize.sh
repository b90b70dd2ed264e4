#!/usr/bin/env bash
# Builds the core, the command-line tool and the Qt layer with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# their tests there (the Qt tests on the offscreen platform).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/ensure-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTESSEL_SANITIZE=ON -DTESSEL_BUILD_UI=ON -DTESSEL_BUILD_BENCHMARKS=OFF
# Set before the build too: test discovery runs the sanitized test program.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-asan -j "$(nproc)"
exec ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
