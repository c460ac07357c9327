#!/usr/bin/env bash
# Checks the library in the player's window on a virtual X display: started with no game in an empty folder,
# vek shows the library (empty at first); once the demo was played, the library lists it and Enter plays it
# from its first page; Escape ends the player from the library with exit code 0.
# Usage: scripts/library-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-library-check)
# Needs Xvfb, xdotool and ImageMagick; without them it says so and exits 0 having checked nothing. The
# library and the saves go to OUT_DIR/data (XDG_DATA_HOME), never to the user's own. `make test` runs it.
# A drop onto the window is not checked here (Xvfb has no file manager to drag from); the host's tests post
# one to the in-memory window and the window's tests one to SDL.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd) || exit 2
Out=${2:-/tmp/vek-library-check}

# shellcheck source=scripts/xvfb-checks.sh
source "$Root/scripts/xvfb-checks.sh"
need_tools library-check Xvfb xdotool xwininfo import compare convert
need_files library-check "$Build/vek" "$Build/vektool" "$Root/demo/Sky.Bmp"

rm -rf "$Out"
mkdir -p "$Out/empty"
cp -r "$Root/demo" "$Out/demo"
export XDG_DATA_HOME=$Out/data

start_display 1024x768x24 "$Out/xvfb.log"
# start CAPTION ARGS...: runs vek from the empty folder in the background until a window named CAPTION
# shows; sets Player and Window.
start() {
  local Caption=$1
  shift
  (cd "$Out/empty" && exec "$Build/vek" "$@") >>"$Out/vek.log" 2>&1 &
  Player=$!
  Window=
  for _ in $(seq 50); do
    Window=$(xdotool search --name "^$Caption\$" 2>/dev/null | head -1)
    [[ -n $Window ]] && break
    sleep 0.1
  done
  sleep 1
  if [[ -z $Window ]]; then
    fail "no window named $Caption opened"
    kill "$Player" 2>/dev/null
    exit 1
  fi
  xdotool mousemove --window "$Window" 5 5  # over the title: no row under the pointer
}
shot() { import -window "$Window" "$Out/$1.png"; }
colours() { convert "$Out/$1.png" -format %k info:; }

echo "library-check: display $DISPLAY, pictures in $Out"
"$Build/vektool" render --at-wait 1 --out "$Out/wait1.png" "$Out/demo" || exit 1

start vek
shot 1-empty
if (($(colours 1-empty) > 8)); then pass "with no game and an empty library the library screen shows"; else
  fail "the window shows no library"; fi
finish

start VEK "$Out/demo"
finish
if grep -q "$Out/demo\$" "$Out/data/vek/library"; then pass "a game played is recorded in the library"; else
  fail "the library file does not name the demo"; fi

start vek
shot 2-listed
expect_different "the library lists the game played before" "$Out/1-empty.png" "$Out/2-listed.png"
xdotool key Return
for _ in $(seq 50); do
  [[ $(xdotool getwindowname "$Window" 2>/dev/null) == VEK ]] && break
  sleep 0.1
done
for _ in $(seq 10); do
  shot 3-played
  [[ $(compare -metric AE "$Out/3-played.png" "$Out/wait1.png" null: 2>&1) == 0 ]] && break
  sleep 0.5
done
expect_same "Enter plays it from its first page" "$Out/3-played.png" "$Out/wait1.png"
finish

if ((Failures == 0)); then
  echo "library-check: all passed"
else
  echo "library-check: $Failures failed"
fi
exit $((Failures > 0))
