#!/usr/bin/env bash
# Configures and builds the project in build/ (RelWithDebInfo unless
# CMAKE_BUILD_TYPE says otherwise). TESSEL_WERROR=ON or OFF in the
# environment sets the CMake option of that name; without it build/ keeps
# what it had (off in a new build/), so that switching scripts does not
# rebuild everything.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/ensure-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" \
  ${TESSEL_WERROR:+"-DTESSEL_WERROR=$TESSEL_WERROR"}
cmake --build build -j "$(nproc)"
