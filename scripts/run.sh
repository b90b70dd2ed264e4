#!/usr/bin/env bash
# Builds (installing missing packages first) and starts the program, on a
# new document or on the given FILE.
# Usage: scripts/run.sh [FILE]
set -euo pipefail
# No cd here: a relative FILE is meant from the caller's directory.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/scripts/build.sh"
exec "$root/build/src/app/tessel" "$@"
