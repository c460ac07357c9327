#!/usr/bin/env bash
# Records what `vektool dump`, `trace` and `check` print (and their exit statuses) for every script under
# tests/ and demo/, one file each, so that a change to the engine can be shown to leave them byte for byte
# the same: record before, record after, `diff -r` the two folders.
# Usage: scripts/tool-outputs.sh [BUILD_DIR] OUT_DIR   (BUILD_DIR defaults to build)
# Traces stop after 200,000 steps, so that a script that runs for ever ends all the same.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -ge 2 ]]; then
  Build=$1
  Out=$2
else
  Build=$Root/build
  Out=${1:?usage: scripts/tool-outputs.sh [BUILD_DIR] OUT_DIR}
fi
Tool=$(cd "$Build" && pwd)/vektool
[[ -x $Tool ]] || { echo "no $Tool: build first (make)" >&2; exit 2; }
mkdir -p "$Out"
Out=$(cd "$Out" && pwd)

cd "$Root" || exit 2
Count=0
while IFS= read -r -d '' Script; do
  Name=${Script//\//_}
  for Command in dump trace check; do
    Options=()
    [[ $Command == trace ]] && Options=(--max-steps 200000)
    "$Tool" "$Command" "${Options[@]}" "$Script" >"$Out/$Name.$Command" 2>&1
    echo "exit $?" >>"$Out/$Name.$Command"
  done
  Count=$((Count + 1))
done < <(find tests demo -type f -iname '*.vek' -print0 | sort -z)
echo "$Count scripts recorded in $Out"
