#!/usr/bin/env bash
# Builds the project with GCC (installing missing packages first) and runs
# every test; exits with ctest's status. A compiler warning fails the build
# (TESSEL_WERROR=OFF in the environment lets a newer compiler through).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

TESSEL_WERROR="${TESSEL_WERROR:-ON}" bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
exec ctest --test-dir build --output-on-failure -j "$(nproc)"
