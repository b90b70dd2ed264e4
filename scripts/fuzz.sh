#!/usr/bin/env bash
# Runs a libFuzzer target for a number of seconds:
#   bash scripts/fuzz.sh [TARGET] [SECONDS]      (default: document_reader 60)
# TARGET is document_reader, rule_check, reference_mirrors or json_reader. Builds in
# build-fuzz/ with clang; a compiler warning fails the build unless
# TESSEL_WERROR=OFF. The seeds are fuzz/seeds/TARGET and the documents the
# file and mirror tests save (they write them when TESSEL_FUZZ_SEEDS names a
# folder); what the fuzzer learns is kept in build-fuzz/corpus/TARGET for the
# next run.
# Exits non-zero when the fuzzer finds a crash, a leak or a hang.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

target=${1:-document_reader}
seconds=${2:-60}

bash scripts/ensure-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSEL_FUZZ=ON -DTESSEL_BUILD_UI=OFF -DTESSEL_BUILD_BENCHMARKS=OFF \
  -DTESSEL_WERROR="${TESSEL_WERROR:-ON}" >/dev/null
# The seeds are the documents the file and mirror tests save. Any build of
# the core's tests writes them: the plain build's when there is one (CI has
# just made it), so that the fuzzing build need not build every test again.
seeder=build/src/core/tessel_core_tests
if [ -x "$seeder" ]; then
  cmake --build build-fuzz -j "$(nproc)" --target "${target}_fuzzer"
else
  seeder=build-fuzz/src/core/tessel_core_tests
  cmake --build build-fuzz -j "$(nproc)" --target "${target}_fuzzer" tessel_core_tests
fi

seeds=build-fuzz/seeds/$target
corpus=build-fuzz/corpus/$target
mkdir -p "$seeds" "$corpus"
if [ -d "fuzz/seeds/$target" ]; then
  cp fuzz/seeds/"$target"/* "$seeds"/
fi
TESSEL_FUZZ_SEEDS=$seeds ASAN_OPTIONS=detect_leaks=0 \
  "$seeder" --gtest_filter='DocumentFile*:MirrorSync*' >/dev/null

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-fuzz
exec "fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$PWD/" "corpus/$target" "seeds/$target"
