#!/usr/bin/env bash
# A counted loop of a million turns (each adds the counter to a total) run by the player and, where it is
# installed, by Debian's /usr/games/onscripter, each in its own script language, without a display (SDL's
# dummy drivers). A loop's time is the run of a million turns less the run of one turn, which takes the
# start and the end out, both as wall time and as the processor time the player used (which a busy machine
# sways less); runs alternate between the two players and medians are printed, with vek's times as ratios of
# the peer's. Figures only, never a test.
# Usage: bench/loop-side-by-side.sh [BUILD_DIR]   (default build; VEK_BENCH_RUNS sets the runs, default 5;
# VEK_BENCH_NICE a command both players run under, on a busy machine as root for example "chrt -f 1")
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=${1:-$Root/build}
Runs=${VEK_BENCH_RUNS:-5}
Turns=1000000
Peer=/usr/games/onscripter
read -r -a Nice <<<"${VEK_BENCH_NICE:-}"
Vek=$(cd "$Build" && pwd)/vek
[[ -x $Vek ]] || { echo "no $Vek: build first (make)" >&2; exit 2; }

Out=$(mktemp -d)
trap 'rm -rf "$Out"' EXIT
Font=$(fc-match -f '%{file}' ':lang=ko' 2>/dev/null)
for N in 1 $Turns; do
  mkdir -p "$Out/vek-$N" "$Out/peer-$N"
  printf 'variable i, total\r\nfor i = 1 to %d\r\n   total = total + i\r\nhalt program()\r\n' "$N" \
    >"$Out/vek-$N/Main.Vek"
  printf '*define\r\ngame\r\n*start\r\nmov %%2,0\r\nfor %%1 = 1 to %d\r\nadd %%2,%%1\r\nnext\r\nend\r\n' "$N" \
    >"$Out/peer-$N/0.txt"
  [[ -n $Font ]] && ln -sf "$Font" "$Out/peer-$N/default.ttf"
done
HasPeer=no
[[ -x $Peer ]] && HasPeer=yes

# The wall and processor milliseconds that the command takes, run from the game's folder.
run_ms() {
  local Folder=$1 Start End
  shift
  Start=$(date +%s%N)
  Cpu=$( (cd "$Folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${Nice[@]+"${Nice[@]}"} "$@" >/dev/null 2>&1; times) | tail -1 |
    awk '{T = 0; for (I = 1; I <= 2; I++) {split($I, P, /[ms]/); T += P[1] * 60 + P[2]} printf "%d", T * 1000}')
  End=$(date +%s%N)
  echo "$(((End - Start) / 1000000)) $Cpu"
}

# The loop's wall and processor times: a million turns less one turn.
loop_ms() {
  local Player=$1 Folder=$2 One Many
  shift 2
  read -r -a One <<<"$(run_ms "$Folder-1" "$@")"
  read -r -a Many <<<"$(run_ms "$Folder-$Turns" "$@")"
  echo $((Many[0] - One[0])) >>"$Out/$Player-wall.txt"
  echo $((Many[1] - One[1])) >>"$Out/$Player-cpu.txt"
}

median() { sort -n | awk '{V[NR] = $1} END {print (NR % 2) ? V[(NR + 1) / 2] : (V[NR / 2] + V[NR / 2 + 1]) / 2}'; }

echo "A loop of $Turns turns, $Runs runs each, alternating, medians ($(nproc) CPUs, load before $(cut -d' ' -f1-3 /proc/loadavg)${Nice[*]:+, under ${Nice[*]}})"
: >"$Out/vek-wall.txt"
: >"$Out/vek-cpu.txt"
for _ in $(seq "$Runs"); do
  loop_ms vek "$Out/vek" "$Vek"
  [[ $HasPeer == yes ]] && loop_ms peer "$Out/peer" "$Peer" -r .
done
printf '%-34s %8s %8s %8s   %s\n' "figure" "vek" "peer" "ratio" "target"
for Kind in wall cpu; do
  VekMs=$(median <"$Out/vek-$Kind.txt")
  PeerMs=- Ratio=-
  if [[ $HasPeer == yes ]]; then
    PeerMs=$(median <"$Out/peer-$Kind.txt")
    Ratio=$(awk "BEGIN {printf \"%.2f\", $VekMs / $PeerMs}")
  fi
  printf '%-34s %8s %8s %8s   %s\n' "loop of $Turns turns, $Kind (ms)" "$VekMs" "$PeerMs" "$Ratio" "ratio <= 0.7"
done
[[ $HasPeer == yes ]] || echo "(no $Peer: vek's figures only)"
echo "vek runs (wall): $(tr '\n' ' ' <"$Out/vek-wall.txt")"
[[ $HasPeer == yes ]] && echo "peer runs (wall): $(tr '\n' ' ' <"$Out/peer-wall.txt")"
echo "load after $(cut -d' ' -f1-3 /proc/loadavg)"
