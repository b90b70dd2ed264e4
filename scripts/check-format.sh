#!/usr/bin/env bash
# Checks that C++ files are laid out as .clang-format says:
#   bash scripts/check-format.sh            every tracked *.h and *.cpp file
#   bash scripts/check-format.sh BASE       only those changed since the merge
#                                           base with BASE (e.g. origin/main)
# Prints each file clang-format would change and exits 1 if there is one;
# `clang-format -i FILE...` fixes them. The whole tree takes half a second,
# so CI checks all of it: a clean clone has no base to compare with.
# Layout differs between clang-format releases; the style is made for 14.
# CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/ensure-deps.sh
clang_format=${CLANG_FORMAT:-clang-format}
version=$("$clang_format" --version)
if [[ "$version" != *" version 14."* ]]; then
  echo "check-format: the style is made for clang-format 14; $clang_format is: $version" >&2
fi

cpp=('*.h' '*.cpp')
if (($# > 0)); then
  base=$(git merge-base "$1" HEAD)
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- "${cpp[@]}")
else
  mapfile -t files < <(git ls-files -- "${cpp[@]}")
fi
((${#files[@]} > 0)) || exit 0
# A style file clang-format cannot read would otherwise pass every file.
"$clang_format" --style=file --dump-config "${files[0]}" >/dev/null

# clang-format in batches, one diagnostic per file; each batch reduces its
# report to file names before writing, so parallel batches do not interleave.
unformatted=$(printf '%s\0' "${files[@]}" |
  CLANG_FORMAT=$clang_format xargs -0 -n 32 -P "$(nproc)" sh -c '
    "$CLANG_FORMAT" --style=file --dry-run -Werror --ferror-limit=1 "$@" 2>&1 |
      sed -n "s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p"' sh |
  sort -u)

if [[ -n "$unformatted" ]]; then
  echo "check-format: these files are not formatted as .clang-format says:" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  echo "check-format: run: clang-format -i FILE..." >&2
  exit 1
fi
