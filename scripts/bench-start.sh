#!/usr/bin/env bash
# Measures the player side by side with Debian's /usr/games/onscripter (where installed) on a virtual X
# display, as a user sees them: start -> first picture, peak memory, CPU while waiting for a click,
# click -> visible change, and the frames of a fade to white and back; then the fade on the other
# presentation path and at full screen (1920x1080 and 3840x2160). Prints medians of several runs, taken
# alternately, and vek's figures as ratios of the peer's from the same runs.
# Usage: scripts/bench-start.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-bench-start)
# VEK_BENCH_RUNS sets the number of runs (default 5). Builds vek when it is missing; needs Xvfb, Xlib and
# XTest headers (`scripts/install-deps.sh` installs them), openbox for the full-screen runs. Not
# part of `make test`: it takes a few minutes and a display server.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-$Root/build}
Out=${2:-/tmp/vek-bench-start}
Runs=${VEK_BENCH_RUNS:-5}
Peer=/usr/games/onscripter

. "$Root/scripts/probe-scene.sh"

HasPeer=no
[[ -x $Peer && -e $Out/peer/default.ttf ]] && HasPeer=yes

echo "Side by side with $Peer, $Runs runs each, medians (Xvfb 1024x768, $(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg))"
start_server 1024x768
for Run in $(seq "$Runs"); do
  probe vek.txt "$Out/vek" -- "$Vek"
  [[ $HasPeer == yes ]] && probe peer.txt "$Out/peer" -- "$Peer" -r .
  SDL_FRAMEBUFFER_ACCELERATION=1 probe vek-accelerated.txt "$Out/vek" -- "$Vek"
done

row() {
  local Name=$1 Field=$2 Target=$3 V P Ratio=-
  V=$(median vek.txt "$Field")
  P=$(median peer.txt "$Field")
  if [[ $V != - && $P != - ]] && awk "BEGIN {exit !($P > 0)}"; then
    Ratio=$(awk "BEGIN {printf \"%.2f\", $V / $P}")
  fi
  printf '%-32s %12s %12s %8s   %s\n' "$Name" "$V" "$P" "$Ratio" "$Target"
}
printf '%-32s %12s %12s %8s   %s\n' "figure" "vek" "peer" "ratio" "target"
row "start -> first picture (ms)" first_picture_ms "ratio <= 0.5"
row "peak resident memory (kB)" peak_rss_kb "ratio <= 0.5"
row "CPU while waiting (%)" idle_cpu_pct "vek 0"
row "click -> visible change (ms)" click_ms "vek <= 16.7"
row "fade to white: frames" frames_in "vek 16"
row "fade to white (ms)" fade_in_ms "vek 16 x 16.7 = 267 +- 33"
row "fade back: frames" frames_out "vek 16"
row "fade back (ms)" fade_out_ms "vek 267 +- 33"
row "longest frame (ms)" longest_frame_ms ""
[[ $HasPeer == yes ]] || echo "(no $Peer or no Korean font: vek's figures only)"

# The fade on every presentation path and at full screen: frames and their timing.
fade_row() {
  printf '%-38s %7s %9s %7s %9s %9s %9s\n' "$1" "$(median "$2" frames_in)" "$(median "$2" fade_in_ms)" \
    "$(median "$2" frames_out)" "$(median "$2" fade_out_ms)" "$(median "$2" longest_frame_ms)" \
    "$(median "$2" first_picture_ms)"
}
if command -v openbox >/dev/null 2>&1; then
  for Size in 1920x1080 3840x2160; do
    start_server "$Size" wm
    for Run in $(seq "$Runs"); do
      probe "vek-$Size.txt" "$Out/vek" --full-screen -- "$Vek"
      [[ $Size == 1920x1080 ]] &&
        SDL_FRAMEBUFFER_ACCELERATION=1 probe "vek-accelerated-$Size.txt" "$Out/vek" --full-screen -- "$Vek"
    done
  done
fi
echo
echo "vek's fades, medians (target: 16 frames each way, each fade 16 periods of 16.7 ms +- 2 periods)"
printf '%-38s %7s %9s %7s %9s %9s %9s\n' "path" "in" "in ms" "back" "back ms" "longest" "start ms"
fade_row "window surface (default), 640x480" vek.txt
fade_row "accelerated renderer, 640x480" vek-accelerated.txt
if command -v openbox >/dev/null 2>&1; then
  fade_row "window surface, full 1920x1080" vek-1920x1080.txt
  fade_row "accelerated renderer, full 1920x1080" vek-accelerated-1920x1080.txt
  fade_row "window surface, full 3840x2160" vek-3840x2160.txt
else
  echo "(no openbox: full-screen runs skipped)"
fi
echo "Raw runs in $Out/*.txt"
