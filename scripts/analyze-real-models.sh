#!/usr/bin/env bash
# Runs tessel-cli analyze on every real model in the shared data folder and
# prints, per model, the counts of dead, core and false-optional features
# (and whether it is void), then the benchmarks of the analyses on the two
# large models (Linux 2.6.33.3 and Automotive02):
#   bash scripts/analyze-real-models.sh [DATA]     DATA: ../shared/data
# Compressed models (*.gz) are unpacked into a temporary folder first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
data=${1:-../shared/data}
cli=build/src/cli/tessel-cli
bench=build/bench/tessel_bench
cmake --build build -j 3 --target tessel-cli tessel_bench >/dev/null

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
for packed in "$data"/feature-models/*.gz; do
  gunzip -c "$packed" >"$unpacked/$(basename "$packed" .gz)"
done

printf '%-70s %6s %6s %6s %6s\n' model void dead core f-opt
find "$unpacked" "$data" -type f \( -name '*.uvl' -o -name '*.xml' \) | sort | while read -r model; do
  # Exit status 1 means findings, 2 a file that could not be read.
  json=$("$cli" analyze "$model" --json 2>/dev/null || true)
  summary=$(printf '%s\n' "$json" | python3 -c '
import json, sys
rows = [json.loads(l) for l in sys.stdin if l.startswith("{")]
if not rows:
    print("not read"); sys.exit()
print("%6s %6d %6d %6d" % ("yes" if any(r["void"] for r in rows) else "no", sum(len(r["dead"]) for r in rows),
                           sum(len(r["core"]) for r in rows), sum(len(r["false_optional"]) for r in rows)))')
  printf '%-70s %s\n' "${model#"$unpacked"/}" "$summary"
done

models=$(find "$unpacked" -name '*.uvl' | sort | paste -sd:)
TESSEL_BENCH_MODELS=$models "$bench" --benchmark_filter='BM_RealModel'
