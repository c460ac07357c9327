#!/usr/bin/env bash
# The desktop start side by side on a virtual X display: start -> first picture and peak memory (as the
# first picture shows) of the player, of the floor (bench/StartFloor.cpp: one bare SDL2 window filled with
# the scene's colour) and of Debian's /usr/games/onscripter where it is installed, each showing the same
# first picture (scripts/probe-scene.sh's scene), watched from outside by the screen probe. Runs alternate
# between the three; medians are printed, with the player's figures as ratios of the floor's and the peer's.
# Figures only, never a test.
# Usage: bench/start-side-by-side.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-start-side-by-side)
# VEK_BENCH_RUNS sets the number of runs (default 11); VEK_BENCH_NICE a command that the display server, the
# probe and the players run under (on a busy machine, as root: VEK_BENCH_NICE="chrt -f 1"). Needs Xvfb, SDL2's
# and Xlib's headers.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-$Root/build}
Out=${2:-/tmp/vek-start-side-by-side}
Runs=${VEK_BENCH_RUNS:-11}
Peer=/usr/games/onscripter
read -r -a Nice <<<"${VEK_BENCH_NICE:-}"

. "$Root/scripts/probe-scene.sh"

Floor=$Out/start-floor
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -Wall -Wextra -Werror "$Root/bench/StartFloor.cpp" -o "$Floor" $(sdl2-config --cflags --libs) ||
  exit 1
HasPeer=no
[[ -x $Peer && -e $Out/peer/default.ttf ]] && HasPeer=yes

echo "Start side by side, $Runs runs each, alternating, medians (Xvfb 1024x768, $(nproc) CPUs, load before $(cut -d' ' -f1-3 /proc/loadavg)${Nice[*]:+, under ${Nice[*]}})"
start_server 1024x768
for _ in $(seq "$Runs"); do
  probe vek.txt "$Out/vek" --first-picture -- "$Vek"
  probe floor.txt "$Out/vek" --first-picture -- "$Floor" $Background
  [[ $HasPeer == yes ]] && probe peer.txt "$Out/peer" --first-picture -- "$Peer" -r .
done

ratio() {
  if [[ $1 != - && $2 != - ]] && awk "BEGIN {exit !($2 > 0)}"; then awk "BEGIN {printf \"%.2f\", $1 / $2}"; else echo -; fi
}
printf '%-30s %9s %9s %9s %10s %10s   %s\n' "figure" "vek" "floor" "peer" "vek/floor" "vek/peer" "target"
for Row in "start -> first picture (ms):first_picture_ms:vek/floor <= 1.2" "peak resident memory (kB):peak_rss_kb:"; do
  IFS=: read -r Name Field Target <<<"$Row"
  V=$(median vek.txt "$Field")
  F=$(median floor.txt "$Field")
  P=$(median peer.txt "$Field")
  printf '%-30s %9s %9s %9s %10s %10s   %s\n' "$Name" "$V" "$F" "$P" "$(ratio "$V" "$F")" "$(ratio "$V" "$P")" \
    "$Target"
done
[[ $HasPeer == yes ]] || echo "(no $Peer or no Korean font: vek's and the floor's figures only)"
echo "load after $(cut -d' ' -f1-3 /proc/loadavg); raw runs in $Out/*.txt"
