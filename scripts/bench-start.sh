#!/usr/bin/env bash
# Measures the player side by side with Debian's /usr/games/onscripter (where installed) on a virtual X
# display, as a user sees them: start -> first picture, peak memory, CPU while waiting for a click,
# click -> visible change, and the frames of a fade to white and back; then the fade on the other
# presentation path and at full screen (1920x1080 and 3840x2160). Prints medians of several runs, taken
# alternately, and vek's figures as ratios of the peer's from the same runs.
# Usage: scripts/bench-start.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-bench-start)
# VEK_BENCH_RUNS sets the number of runs (default 5). Builds vek when it is missing; needs Xvfb, Xlib and
# XTest headers (`scripts/install-deps.sh bench` installs them), openbox for the full-screen runs. Not
# part of `make test`: it takes a few minutes and a display server.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-$Root/build}
Out=${2:-/tmp/vek-bench-start}
Runs=${VEK_BENCH_RUNS:-5}
Peer=/usr/games/onscripter

"$Root/scripts/install-deps.sh" bench || exit 1
if [[ ! -x $Build/vek ]]; then
  cmake -S "$Root" -B "$Build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  cmake --build "$Build" -j2 --target vek >/dev/null || exit 1
fi
Vek=$(cd "$Build" && pwd)/vek

rm -rf "$Out"
mkdir -p "$Out/vek" "$Out/peer"
Probe=$Out/screen-probe
c++ -std=c++20 -O2 -Wall -Wextra -Werror "$Root/bench/ScreenProbe.cpp" -o "$Probe" -lX11 -lXtst || exit 1

# The scene: a 640x480 background, one dialog page, a fade to white and back, a mark, a last click.
# The probe watches pixel (20, 20): the background's colour there, then white, then the mark's.
Background=204080
Mark=E0C020
"$Probe" --write-bmp "$Out/vek/Bg.Bmp" 640 480 $Background
"$Probe" --write-bmp "$Out/vek/Mark.Bmp" 64 64 $Mark
printf '%s\r\n' 'init display()' 'load back ground("Bg")' 'set dialog clip(20, 370, 620, 470)' \
  'add name("Probe")' 'add dialog("One page of dialog, then a fade to white and back.")' \
  'display dialog()' 'clear dialog()' 'intensity in()' 'intensity out()' 'draw bitmap(0, 0, "Mark")' \
  'press any key()' 'halt program()' >"$Out/vek/Main.Vek"
# The same scene in the peer's own script language; its crossfades last as long as 16 frames at 60 Hz.
"$Probe" --write-bmp "$Out/peer/bg.bmp" 640 480 $Background
"$Probe" --write-bmp "$Out/peer/mark.bmp" 640 480 $Mark
cat >"$Out/peer/0.txt" <<'EOF'
*define
caption "probe"
effect 2,10,267
game
*start
setwindow 20,370,30,4,20,20,0,2,0,0,0,#000000,0,360,639,479
bg "bg.bmp",1
`One page of dialog, then a fade to white and back.
click
bg white,2
bg "bg.bmp",2
bg "mark.bmp",1
click
end
EOF
Font=$(fc-match -f '%{file}' ':lang=ko' 2>/dev/null)
[[ -n $Font ]] && ln -sf "$Font" "$Out/peer/default.ttf"

Display=61
Server=
Manager=
stop_server() {
  [[ -n $Manager ]] && kill "$Manager" 2>/dev/null
  [[ -n $Server ]] && kill "$Server" 2>/dev/null
  wait 2>/dev/null
  Server= Manager=
}
trap stop_server EXIT
# Starts a virtual display of the given size (with a window manager when asked: full screen needs one).
start_server() {
  stop_server
  while [[ -e /tmp/.X$Display-lock ]]; do Display=$((Display + 1)); done
  export DISPLAY=:$Display
  Xvfb "$DISPLAY" -screen 0 "$1"x24 -nolisten tcp -noreset >"$Out/xvfb.log" 2>&1 &
  Server=$!
  for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
  if [[ ${2:-} == wm ]]; then
    openbox >"$Out/openbox.log" 2>&1 &
    Manager=$!
    sleep 1
  fi
}

# One probe run; appends its figures (or the reason it failed) to the named file.
probe() {
  local Into=$1 Folder=$2
  shift 2
  local Line
  Line=$(cd "$Folder" && "$Probe" --background $Background --mark $Mark "$@" 2>>"$Out/probe.log" | tail -1)
  if [[ $Line == first_picture_ms=* ]]; then echo "$Line" >>"$Out/$Into"; else echo "  ($Into: a run failed, see $Out/probe.log)"; fi
}

# The median of one figure over the runs in a file.
median() {
  [[ -s $Out/$1 ]] || { echo "-"; return; }
  tr ' ' '\n' <"$Out/$1" | sed -n "s/^$2=//p" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'
}

HasPeer=no
[[ -x $Peer && -e $Out/peer/default.ttf ]] && HasPeer=yes

echo "Side by side, $Runs runs each, medians (Xvfb 1024x768, $(nproc) CPUs, load $(cut -d' ' -f1 /proc/loadavg))"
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
printf '%-32s %12s %12s %8s   %s\n' "figure" "vek" "onscripter" "ratio" "target"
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
  printf '%-34s %7s %9s %7s %9s %9s %9s\n' "$1" "$(median "$2" frames_in)" "$(median "$2" fade_in_ms)" \
    "$(median "$2" frames_out)" "$(median "$2" fade_out_ms)" "$(median "$2" longest_frame_ms)" \
    "$(median "$2" first_picture_ms)"
}
if command -v openbox >/dev/null 2>&1; then
  for Size in 1920x1080 3840x2160; do
    start_server "$Size" wm
    for Run in $(seq "$Runs"); do probe "vek-$Size.txt" "$Out/vek" --full-screen -- "$Vek"; done
  done
fi
echo
echo "vek's fades, medians (target: 16 frames each way, each fade 16 periods of 16.7 ms +- 2 periods)"
printf '%-34s %7s %9s %7s %9s %9s %9s\n' "path" "in" "in ms" "back" "back ms" "longest" "start ms"
fade_row "window surface (default), 640x480" vek.txt
fade_row "accelerated renderer, 640x480" vek-accelerated.txt
if command -v openbox >/dev/null 2>&1; then
  fade_row "window surface, full 1920x1080" vek-1920x1080.txt
  fade_row "window surface, full 3840x2160" vek-3840x2160.txt
else
  echo "(no openbox: full-screen runs skipped)"
fi
echo "Raw runs in $Out/*.txt"
