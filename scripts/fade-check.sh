#!/usr/bin/env bash
# Checks on a virtual X display that the player's fades are paced to the refresh: each of "intensity in"
# and "intensity out" shows 16 frames that hold the screen for 16 refresh periods (+-2), on the default
# presentation path and on the accelerated one, and that a click shows within one period.
# Usage: scripts/fade-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-fade-check)
# Takes the median of VEK_CHECK_RUNS runs per path (default 3); the display is taken to refresh at
# VEK_REFRESH_HZ (default 60, what the virtual display reports to SDL). Exits 1 when a check fails.
# `make test` runs it; without Xvfb, or without the probe (built where Xlib and XTest are), it says so and
# passes, having checked nothing.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-$Root/build}
Out=${2:-/tmp/vek-fade-check}
Runs=${VEK_CHECK_RUNS:-3}
Hertz=${VEK_REFRESH_HZ:-60}
# shellcheck source=scripts/xvfb-checks.sh
. "$Root/scripts/xvfb-checks.sh"
need_tools fade-check Xvfb xwininfo
if [[ -n ${VEK_CHECK_NO_INSTALL:-} && ! -x $Build/screen-probe ]]; then
  echo "fade-check: skipped, the screen probe was not built (no Xlib or XTest headers)"
  exit 0
fi
# What is measured is the player's pacing, not the scheduler's: where allowed (root), the display server,
# the probe and the player run before the machine's other work, so that a parallel build beside them does
# not take their frames.
Nice=()
nice -n -19 true 2>/dev/null && Nice=(nice -n -19)
# The player's saves, pages read and settings stay beside the check, never the user's own.
export XDG_DATA_HOME=$Out-data XDG_CONFIG_HOME=$Out-config
. "$Root/scripts/probe-scene.sh"

start_server 1024x768
for Run in $(seq "$Runs"); do
  probe surface.txt "$Out/vek" -- "$Vek"
  SDL_FRAMEBUFFER_ACCELERATION=1 probe accelerated.txt "$Out/vek" -- "$Vek"
done

Failures=0
# check NAME VALUE LOW HIGH
check() {
  if [[ $2 != - ]] && awk "BEGIN {exit !($2 >= $3 && $2 <= $4)}"; then
    echo "  ok    $1: $2 (from $3 to $4)"
  else
    echo "  FAIL  $1: $2 (wanted $3 to $4)"
    Failures=$((Failures + 1))
  fi
}
Period=$(awk "BEGIN {print 1000 / $Hertz}")
Low=$(awk "BEGIN {print 14 * $Period}")
High=$(awk "BEGIN {print 18 * $Period}")
for Path in surface accelerated; do
  echo "fade-check: $Path path, median of $Runs runs, refresh period $Period ms"
  check "frames of the fade to white" "$(median $Path.txt frames_in)" 16 16
  check "fade to white (ms)" "$(median $Path.txt fade_in_ms)" "$Low" "$High"
  check "frames of the fade back" "$(median $Path.txt frames_out)" 16 16
  check "fade back (ms)" "$(median $Path.txt fade_out_ms)" "$Low" "$High"
  check "click -> first frame (ms)" "$(median $Path.txt click_ms)" 0 "$Period"
done
[[ $Failures -eq 0 ]] && echo "fade-check: all checks passed" || echo "fade-check: $Failures failed"
[[ $Failures -eq 0 ]]
