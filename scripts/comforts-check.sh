#!/usr/bin/env bash
# Checks the reader's comforts in the player's window on a virtual X display: F5, reading on, F9 shows the
# saved page again; "vek --load quick" starts there; the wheel opens the history and Escape closes it
# without ending the player; F1 shows the keys; Ctrl+C (keys 12 ms apart) or a tap of Ctrl on a page read
# before moves nothing on; Ctrl held passes the pages read and stops at a new one; after F4 it runs the demo
# to its end.
# Usage: scripts/comforts-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-comforts-check)
# Needs Xvfb, xdotool and ImageMagick; without them it says so and exits 0 having checked nothing. Saves go
# to OUT_DIR/data (XDG_DATA_HOME), never to the user's own. Every wait polls for the state it waits for
# (see xvfb-checks.sh); `make test` runs it.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd) || exit 2
Out=${2:-/tmp/vek-comforts-check}

# shellcheck source=scripts/xvfb-checks.sh
source "$Root/scripts/xvfb-checks.sh"
need_tools comforts-check Xvfb xdotool xwininfo xprop import compare convert
need_files comforts-check "$Build/vek" "$Build/vektool" "$Root/demo/Sky.Bmp"

rm -rf "$Out"
mkdir -p "$Out"
cp -r "$Root/demo" "$Out/demo"
export XDG_DATA_HOME=$Out/data XDG_CONFIG_HOME=$Out/config

start_display 1024x768x24 "$Out/xvfb.log"
shot() { import -window "$Window" "$Out/$1.png"; }
# said TEXT: the player has said TEXT on standard error since the mark (log_mark).
log_mark() { Mark=$(wc -l <"$Out/vek.log"); }
said() { tail -n +"$((Mark + 1))" "$Out/vek.log" | grep -qF "$1"; }

echo "comforts-check: display $DISPLAY, pictures in $Out"
for Page in 1 2 3 4 5 6 11; do
  "$Build/vektool" render --at-wait "$Page" --out "$Out/wait$Page.png" "$Out/demo" || exit 1
done

start
page 1 "the window shows the first page" 01-first
turn 2 02-second && turn 3 02-third && turn 4 02-page
expect_same "three keys on: the fourth wait" "$Out/02-page.png" "$Out/wait4.png"
xdotool key F5
expect_changes "F5 says that it saved, over the page" "$Window" "$Out/03-saved.png" "$Out/wait4.png"
saved() { compgen -G "$Out/data/vek/saves/*/quick.vsav" >/dev/null; }
if poll saved; then
  pass "the quick save is in XDG_DATA_HOME: $(cd "$Out/data" && echo vek/saves/*/quick.vsav)"
else
  fail "no quick save under $Out/data"
fi
turn 5 04-fifth && turn 6 04-read-on
expect_same "two pages on" "$Out/04-read-on.png" "$Out/wait6.png"
xdotool key F9
page_under_notice 4 "F9 shows the saved page again, pixel for pixel above the notice" 05-loaded
turn 5 06-fifth && turn 6 06-again
expect_same "and the story goes on as it did" "$Out/06-again.png" "$Out/wait6.png"

xdotool click 4
expect_changes "the wheel opens the history over the page" "$Window" "$Out/07-history.png" "$Out/wait6.png"
xdotool key Escape
page 6 "Escape returns from the history to the page" 08-back
if running "$Player"; then pass "Escape on the history leaves the player running"; else fail "Escape on the history ended the player"; fi
xdotool key F1
expect_changes "F1 shows the keys" "$Window" "$Out/09-help.png" "$Out/wait6.png"
xdotool key Escape
page 6 "Escape returns from the keys to the page" 10-back
finish

start --load quick
page_under_notice 4 "\"vek --load quick\" starts at the saved page" 11-load-quick
finish

# Waits 1 to 6 have been read above; the fifth is the first of the lantern's six steps, one line in a loop,
# so all six count as read.
start
page 1 "a new run starts at the first page" 12-first-again
turn 2 12-second-again
# Ctrl+C as macros and assistive tools send it, each key 12 ms after the other, on a dialog page read
# before: the copy is told of, and the page stays (skip would have passed it).
log_mark
xdotool key --delay 12 ctrl+c
if poll said "(Ctrl+C)"; then pass "Ctrl+C on a page read before is taken: \"$(tail -n 1 "$Out/vek.log" | sed 's/^vek: //')\""; else fail "Ctrl+C was not taken"; fi
if poll shows_above 440 "$Window" "$Out/13-copied.png" "$Out/wait2.png"; then
  pass "and leaves the picture as it was, the notice aside"
else
  fail "Ctrl+C on a page read before changed the picture (see 13-copied.png)"
fi
turn 3 14-after-copy
expect_same "the next key turns to the third page: Ctrl+C skipped nothing" "$Out/14-after-copy.png" "$Out/wait3.png"
xdotool key ctrl
turn 4 15-after-tap
expect_same "a tap of Ctrl skips nothing either" "$Out/15-after-tap.png" "$Out/wait4.png"
# Held: skip passes the waits read (to 10) and stops at the 11th, its marker gone; F4 then lets it pass
# unread pages too, up to the demo's end.
xdotool keydown ctrl
page 11 "Ctrl held stops at the first new page, without its marker" 16-skip-stops
xdotool keyup ctrl
if running "$Player"; then pass "Ctrl held does not run past a page not read before"; else fail "Ctrl held ended the demo"; fi
log_mark
xdotool key F4
poll said "F4"
xdotool keydown ctrl
if poll ended "$Player"; then
  xdotool keyup ctrl
  Code=0
  wait "$Player" || Code=$?
  if [[ $Code == 0 ]]; then pass "after F4, Ctrl held runs the demo to its end (exit code 0)"; else fail "exit code $Code"; fi
else
  xdotool keyup ctrl
  fail "after F4, Ctrl held did not reach the demo's end"
  kill "$Player"
fi

if ((Failures == 0)); then
  echo "comforts-check: all passed"
else
  echo "comforts-check: $Failures failed"
fi
exit $((Failures > 0))
