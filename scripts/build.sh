#!/usr/bin/env bash
# Configures and builds the project in build/ (RelWithDebInfo unless
# CMAKE_BUILD_TYPE says otherwise; warnings stop the build only when
# TESSEL_WERROR=ON).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/ensure-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" \
  -DTESSEL_WERROR="${TESSEL_WERROR:-OFF}"
cmake --build build -j "$(nproc)"
