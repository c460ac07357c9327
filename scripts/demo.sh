#!/usr/bin/env bash
# Plays the demo game in a window; with no display to show it on, renders each of its pages to PNG files.
# Usage: scripts/demo.sh BUILD_DIR   (`make demo` calls it with the build folder)
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: scripts/demo.sh BUILD_DIR" >&2
  exit 2
fi
Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "$1" && pwd)
Game=$Root/demo

for Needed in "$Build/vek" "$Build/vektool" "$Game/Main.Vek" "$Game/Sky.Bmp"; do
  if [[ ! -e $Needed ]]; then
    echo "demo: $Needed is missing; build first (make)" >&2
    exit 1
  fi
done

# One page as it reads in Korean and in the English the demo ships (lang/en.po).
"$Build/vektool" render --at-wait 3 --out "$Build/demo-page-ko.png" "$Game"
"$Build/vektool" render --lang en --at-wait 3 --out "$Build/demo-page-en.png" "$Game"
echo "demo: page 3 in Korean and in English: $Build/demo-page-ko.png, $Build/demo-page-en.png"

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  echo "demo: any key or a left or right click turns the page; Escape ends it; T shows the English."
  exec "$Build/vek" "$Game"
fi

# No display: each page is the picture as it stands when the demo waits for the reader. Rendering stops
# at the first wait the run never reaches (vektool then exits with 1 and no picture).
Pages=$Build/demo-pages
echo "demo: no display (DISPLAY and WAYLAND_DISPLAY are empty), so the pages go to $Pages/ as PNG files."
rm -rf "$Pages"
mkdir -p "$Pages"
Page=1
while ((Page <= 100)); do
  File=$(printf '%s/page-%02d.png' "$Pages" "$Page")
  Status=0
  Errors=$("$Build/vektool" render --at-wait "$Page" --out "$File" "$Game" 2>&1) || Status=$?
  if ((Status != 0)); then
    if ((Status == 1 && Page > 1)) && [[ ! -e $File ]]; then
      break  # the demo has no page beyond the last one
    fi
    echo "demo: rendering page $Page failed:" >&2
    echo "$Errors" >&2
    exit 1
  fi
  echo "  $File"
  Page=$((Page + 1))
done
echo "demo: $((Page - 1)) pages written."
