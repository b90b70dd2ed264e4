#!/usr/bin/env bash
# Builds the whole project with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (Debug) and runs every test there
# (the Qt tests on the offscreen platform). This is also the build that
# proves clang compiles everything; a compiler warning fails it
# (TESSEL_WERROR=OFF in the environment lets a newer compiler through).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/ensure-deps.sh
# The compiler is named on the command line, not through CXX, so that a
# build-asan/ configured with another compiler is switched over.
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DTESSEL_SANITIZE=ON -DTESSEL_BUILD_UI=ON -DTESSEL_BUILD_BENCHMARKS=ON -DTESSEL_LARGE_MODEL_TESTS=OFF \
  -DTESSEL_WERROR="${TESSEL_WERROR:-ON}"
# Set before the build too: test discovery runs the sanitized test program.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-asan -j "$(nproc)"
exec ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
