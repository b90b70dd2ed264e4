#!/usr/bin/env bash
# Installs the packages of scripts/packages.txt that this machine lacks.
# Says nothing and touches nothing when all of them are there.
set -euo pipefail

list="$(dirname "${BASH_SOURCE[0]}")/packages.txt"

missing=()
while read -r pkg; do
  pkg="${pkg%%#*}"
  pkg="${pkg//[[:space:]]/}"
  [[ -n "$pkg" ]] || continue
  status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)"
  [[ "$status" == ii* ]] || missing+=("$pkg")
done <"$list"

if ((${#missing[@]} == 0)); then
  exit 0
fi

if ((EUID == 0)); then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "ensure-deps: missing packages: ${missing[*]}" >&2
  echo "ensure-deps: installing them needs root or sudo; install them by hand and run again" >&2
  exit 1
fi

echo "ensure-deps: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
