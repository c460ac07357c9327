#!/usr/bin/env bash
# Checks the reader's comforts in the player's window on a virtual X display: F5, reading on, F9 shows the
# saved page again; "vek --load quick" starts there; the wheel opens the history and Escape closes it
# without ending the player; F1 shows the keys; Ctrl held passes the pages read and stops at a new one; after
# F4 it runs the demo to its end.
# Usage: scripts/comforts-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-comforts-check)
# Needs Xvfb, xdotool and ImageMagick; without them it says so and exits 0 having checked nothing. Saves go
# to OUT_DIR/data (XDG_DATA_HOME), never to the user's own. Not part of `make test`.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd) || exit 2
Out=${2:-/tmp/vek-comforts-check}

# shellcheck source=scripts/xvfb-checks.sh
source "$Root/scripts/xvfb-checks.sh"
need_tools comforts-check Xvfb xdotool xwininfo import compare
need_files comforts-check "$Build/vek" "$Build/vektool" "$Root/demo/Sky.Bmp"

rm -rf "$Out"
mkdir -p "$Out"
cp -r "$Root/demo" "$Out/demo"
export XDG_DATA_HOME=$Out/data

start_display 53 1024x768x24 "$Out/xvfb.log"
shot() { import -window "$Window" "$Out/$1.png"; }
# shot_as NAME EXPECTED: takes the window until it shows EXPECTED, for up to 5 seconds (a busy machine may
# be slow to draw), then compares as expect_same does.
shot_as() {
  local Try
  for Try in $(seq 10); do
    shot "$1"
    [[ $(compare -metric AE "$Out/$1.png" "$2" null: 2>&1) == 0 ]] && break
    sleep 0.5
  done
}
settle() { sleep "${1:-0.7}"; }
# start ARGS...: plays the demo copy in the background; sets Player and Window.
start() {
  "$Build/vek" "$@" "$Out/demo" >>"$Out/vek.log" 2>&1 &
  Player=$!
  Window=
  for _ in $(seq 50); do
    Window=$(xdotool search --name '^VEK$' 2>/dev/null | head -1)
    [[ -n $Window ]] && break
    sleep 0.1
  done
  settle 1
  if [[ -z $Window ]]; then
    fail "the window did not open"
    exit 1
  fi
  xdotool mousemove --window "$Window" 320 240
}
running() { kill -0 "$Player" 2>/dev/null; }

echo "comforts-check: display $DISPLAY, pictures in $Out"
for Page in 1 4 6 11; do
  "$Build/vektool" render --at-wait "$Page" --out "$Out/wait$Page.png" "$Out/demo" || exit 1
done

start
shot_as 01-first "$Out/wait1.png"
expect_same "the window shows the first page" "$Out/01-first.png" "$Out/wait1.png"
xdotool key space
settle 0.4
xdotool key space
settle 0.4
xdotool key space
settle
shot_as 02-page "$Out/wait4.png"
expect_same "three keys on: the fourth wait" "$Out/02-page.png" "$Out/wait4.png"
xdotool key F5
settle
shot 03-saved
expect_different "F5 says that it saved, over the page" "$Out/03-saved.png" "$Out/02-page.png"
if compgen -G "$Out/data/vek/saves/*/quick.vsav" >/dev/null; then
  pass "the quick save is in XDG_DATA_HOME: $(cd "$Out/data" && echo vek/saves/*/quick.vsav)"
else
  fail "no quick save under $Out/data"
fi
xdotool key space
settle 0.4
xdotool key space
settle
shot_as 04-read-on "$Out/wait6.png"
expect_same "two pages on" "$Out/04-read-on.png" "$Out/wait6.png"
xdotool key F9
settle
shot_as 05-loaded "$Out/wait4.png"
expect_same "F9 shows the saved page again, pixel for pixel" "$Out/05-loaded.png" "$Out/wait4.png"
xdotool key space
settle 0.4
xdotool key space
settle
shot_as 06-again "$Out/wait6.png"
expect_same "and the story goes on as it did" "$Out/06-again.png" "$Out/wait6.png"

xdotool click 4
settle
shot 07-history
expect_different "the wheel opens the history over the page" "$Out/07-history.png" "$Out/wait6.png"
xdotool key Escape
settle
shot 08-back
if running; then pass "Escape on the history leaves the player running"; else fail "Escape on the history ended the player"; fi
expect_same "and returns to the page" "$Out/08-back.png" "$Out/wait6.png"
xdotool key F1
settle
shot 09-help
expect_different "F1 shows the keys" "$Out/09-help.png" "$Out/wait6.png"
xdotool key Escape
settle
shot_as 10-back "$Out/wait6.png"
expect_same "Escape returns from the keys to the page" "$Out/10-back.png" "$Out/wait6.png"
finish

start --load quick
shot_as 11-load-quick "$Out/wait4.png"
expect_same "\"vek --load quick\" starts at the saved page" "$Out/11-load-quick.png" "$Out/wait4.png"
finish

# Waits 1 to 5 have been turned above. The fifth is the first of the lantern's six steps, one line in a loop,
# so all six count as read: skip passes waits 1 to 10 and stops at the 11th, its marker gone; F4 then lets it
# pass unread pages too, up to the demo's end.
start
xdotool keydown ctrl
settle 2
shot_as 12-skip-stops "$Out/wait11.png"
xdotool keyup ctrl
if running; then pass "Ctrl held does not run past a page not read before"; else fail "Ctrl held ended the demo"; fi
expect_same "it stops at the first new page, without its marker" "$Out/12-skip-stops.png" "$Out/wait11.png"
xdotool key F4
settle
xdotool keydown ctrl
Ended=no
for _ in $(seq 100); do
  if ! running; then
    Ended=yes
    break
  fi
  sleep 0.1
done
xdotool keyup ctrl
if [[ $Ended == yes ]]; then
  Code=0
  wait "$Player" || Code=$?
  if [[ $Code == 0 ]]; then pass "after F4, Ctrl held runs the demo to its end (exit code 0)"; else fail "exit code $Code"; fi
else
  fail "after F4, Ctrl held for 10 s did not reach the demo's end"
  kill "$Player"
fi

if ((Failures == 0)); then
  echo "comforts-check: all passed"
else
  echo "comforts-check: $Failures failed"
fi
exit $((Failures > 0))
