#!/usr/bin/env bash
# Checks the player's window as a user would, on a virtual X display: opening size, F12 screenshots against
# `vektool render`, resizing (sharp whole multiples, smoothed smaller sizes), full screen on F11 and
# Alt+Enter, clicks in the bars, the script's own display size, Escape, the error box, a script that
# computes for ever.
# Usage: scripts/window-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-window-check)
# Needs Xvfb, xdotool and ImageMagick; without them it says so and exits 0 having checked nothing. The
# full-screen checks need a window manager (openbox) and are skipped without one, or with
# VEK_CHECK_WM=no. Not part of `make test`: it needs a few tools CI lacks and half a minute.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd) || exit 2
Out=${2:-/tmp/vek-window-check}

# shellcheck source=scripts/xvfb-checks.sh
source "$Root/scripts/xvfb-checks.sh"
need_tools window-check Xvfb xdotool xwininfo import compare convert
need_files window-check "$Build/vek" "$Build/vektool" "$Root/demo/Sky.Bmp"

rm -rf "$Out"
mkdir -p "$Out"
# Screenshots land next to the script: play copies, so that none lands in the source tree.
cp -r "$Root/demo" "$Out/demo"
mkdir -p "$Out/sizes"
printf '%s\r\n' 'init display()' 'print(10, 10, "one")' 'press any key()' 'open display(800, 600)' \
  'print(10, 40, "two")' 'press any key()' >"$Out/sizes/Main.Vek"

start_display 57 1600x1200x24 "$Out/xvfb.log"
Manager=no
if [[ ${VEK_CHECK_WM:-yes} != no ]] && command -v openbox >/dev/null 2>&1; then
  openbox >"$Out/openbox.log" 2>&1 &
  Pids+=($!)
  Manager=yes
  sleep 1
fi

window_size() { xwininfo -id "$1" | awk '/Width:/ {W=$2} /Height:/ {H=$2} END {print W "x" H}'; }
expect_size() {
  local Size
  Size=$(window_size "$2")
  if [[ $Size == "$3" ]]; then pass "$1: $Size"; else fail "$1: $Size, not $3"; fi
}
# pixel FILE X Y: its red, green and blue as "R,G,B".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
shot() { import -window "$1" "$Out/$2.png"; }
settle() { sleep "${1:-1}"; }
# start GAME: plays the game folder in the background; sets Player and Window.
start() {
  "$Build/vek" "$Out/$1" >"$Out/$1.log" 2>&1 &
  Player=$!
  Window=
  for _ in $(seq 50); do
    Window=$(xdotool search --name '^VEK$' 2>/dev/null | head -1)
    [[ -n $Window ]] && break
    sleep 0.1
  done
  settle
  if [[ -z $Window ]]; then
    fail "the window of $1 did not open"
    exit 1
  fi
  [[ $Manager == yes ]] && xdotool windowactivate --sync "$Window" 2>/dev/null
  xdotool mousemove --window "$Window" 320 240
}

echo "window-check: display $DISPLAY, window manager: $Manager, pictures in $Out"
"$Build/vektool" render --at-wait 1 --out "$Out/page1.png" "$Out/demo" || exit 1
convert "$Out/page1.png" -filter point -resize 200% "$Out/page1-x2.png"
convert -size 1000x700 xc:'rgb(240,240,240)' "$Out/page1.png" -geometry +180+110 -composite "$Out/page1-1000x700.png"
convert -size 1600x1200 xc:'rgb(240,240,240)' "$Out/page1-x2.png" -geometry +160+120 -composite \
  "$Out/page1-fullscreen.png"

start demo
expect_size "opens at the client size (no high-density display here)" "$Window" 640x480
shot "$Window" 01-opened
expect_same "the window shows the first page" "$Out/01-opened.png" "$Out/page1.png"

xdotool key F12
settle 0.5
Shots=("$Out"/demo/vek-*.png)
if [[ ${#Shots[@]} == 1 && -e ${Shots[0]} ]]; then
  pass "F12 wrote $(basename "${Shots[0]}")"
  expect_same "the screenshot is what vektool render writes at the first wait" "${Shots[0]}" "$Out/page1.png"
else
  fail "F12 wrote ${#Shots[@]} files"
fi
xdotool key F12 F12 F12
settle 0.5
Shots=("$Out"/demo/vek-*.png)
if [[ ${#Shots[@]} == 4 ]]; then
  pass "three more F12 gave three more files: $(cd "$Out/demo" && echo vek-*.png)"
else
  fail "four F12 gave ${#Shots[@]} files"
fi

xdotool windowsize --sync "$Window" 1280 960
settle
shot "$Window" 02-1280x960
expect_same "at 1280 x 960 the page is doubled with sharp pixels" "$Out/02-1280x960.png" "$Out/page1-x2.png"
xdotool windowsize --sync "$Window" 1000 700
settle
shot "$Window" 03-1000x700
expect_same "at 1000 x 700 the page is centred at its own size, grey bars around" "$Out/03-1000x700.png" \
  "$Out/page1-1000x700.png"
xdotool windowsize --sync "$Window" 500 300
settle
shot "$Window" 04-500x300
convert -size 500x300 xc:'rgb(240,240,240)' \( "$Out/page1.png" -resize 400x300 \) -geometry +50+0 -composite \
  "$Out/page1-500x300.png"
Error=$(compare -metric RMSE "$Out/04-500x300.png" "$Out/page1-500x300.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
if awk -v E="$Error" 'BEGIN {exit !(E < 0.03)}'; then
  pass "at 500 x 300 the page is scaled down smoothly to 400 x 300 (RMSE $Error against a resample)"
else
  fail "at 500 x 300 the page differs from a smooth resample (RMSE $Error)"
fi

if [[ $Manager == yes ]]; then
  xdotool key F11
  settle 1.5
  expect_size "F11 fills the screen" "$Window" 1600x1200
  import -window root "$Out/05-fullscreen.png"
  expect_same "full screen: the page doubled, centred, grey bars" "$Out/05-fullscreen.png" \
    "$Out/page1-fullscreen.png"
  xdotool key alt+Return
  settle 1.5
  expect_size "Alt+Enter returns to the size the user chose" "$Window" 500x300
  xdotool key alt+Return
  settle 1.5
  expect_size "Alt+Enter fills the screen again" "$Window" 1600x1200
  import -window root "$Out/06-fullscreen.png"
  expect_same "still the first page: F11, F12 and Alt+Enter ended no wait" "$Out/06-fullscreen.png" \
    "$Out/page1-fullscreen.png"
  xdotool mousemove 40 40 click 1
  settle
  import -window root "$Out/07-clicked-in-bar.png"
  expect_different "a click in the bar turns the page" "$Out/07-clicked-in-bar.png" "$Out/page1-fullscreen.png"
else
  echo "  skip  full screen (no window manager to grant it)"
  # The keys are still the player's: they must not turn the page.
  xdotool key F11 F11 alt+Return alt+Return
  xdotool windowsize --sync "$Window" 640 480
  settle
  shot "$Window" 06-after-keys
  expect_same "still the first page: F11, F12 and Alt+Enter ended no wait" "$Out/06-after-keys.png" \
    "$Out/page1.png"
fi
finish

# The script's own display size: followed by a window the user left alone, not by one the user resized.
start sizes
expect_size "the sizes game opens at 640 x 480" "$Window" 640x480
xdotool key space
settle
expect_size "\"open display(800, 600)\" resizes a window the user left alone" "$Window" 800x600
finish
start sizes
xdotool windowsize --sync "$Window" 1000 900
settle
xdotool key space
settle
expect_size "a window the user resized keeps its size" "$Window" 1000x900
shot "$Window" 08-user-sized
Corner=$(pixel "$Out/08-user-sized.png" 50 50)
Inside=$(pixel "$Out/08-user-sized.png" 150 200)
if [[ $Corner == "240,240,240" && $Inside == "255,255,255" ]]; then
  pass "the 800 x 600 area sits centred at its own size (bar $Corner, picture $Inside)"
else
  fail "the 800 x 600 area is not where expected (bar $Corner, picture $Inside)"
fi
finish

# A fault shows the error box. Meanwhile the window repaints what a box dragged across it uncovers, the box
# goes when dismissed, and SIGTERM or SIGINT end the player with code 0, the box with it.
mkdir -p "$Out/fault"
printf '%s\r\n' 'init display()' 'print(10, 10, "before the fault")' 'press any key()' \
  'load back ground("Missing")' >"$Out/fault/Main.Vek"
"$Build/vektool" render --out "$Out/fault.png" "$Out/fault" >/dev/null 2>&1
# other_box: the id of a top-level window named VEK that is not the player's (xdotool's search misses
# the error box, whose name is UTF-8 only).
other_box() {
  local Id
  for Id in $(xwininfo -root -tree | awk '/ "VEK": / {print $1}'); do
    if (($(printf '%d' "$Id") != Window)); then
      echo "$Id"
      return
    fi
  done
}
# error_box: presses a key for the fault and sets Box to the error box's window ("" when none came).
error_box() {
  xdotool key space
  Box=
  for _ in $(seq 50); do
    Box=$(other_box)
    [[ -n $Box ]] && break
    sleep 0.1
  done
  settle 0.5
  if [[ -z $Box ]]; then
    fail "no error box came"
    kill -KILL "$Player"
    wait "$Player" 2>/dev/null
  fi
}
# ended_by SIGNAL: the player ends within three seconds of SIGNAL, with code 0, and its box with it.
ended_by() {
  kill -"$1" "$Player"
  for _ in $(seq 30); do
    kill -0 "$Player" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$Player" 2>/dev/null; then
    fail "SIG$1 left the player running behind its error box"
    kill -KILL "$Player"
    wait "$Player" 2>/dev/null
    return
  fi
  local Code=0
  wait "$Player" || Code=$?
  if [[ $Code == 0 ]]; then pass "SIG$1 with the error box up ends the player with code 0"; else fail "exit code $Code after SIG$1"; fi
  settle 0.5
  if [[ -n $(other_box) ]]; then fail "the error box outlived the player"; else pass "the error box went with it"; fi
}
start fault
error_box
if [[ -n $Box ]]; then
  Position=$(xwininfo -id "$Window" | awk '/Absolute upper-left X:/ {X=$4} /Absolute upper-left Y:/ {Y=$4} END {print X, Y}')
  read -r X Y <<<"$Position"
  for Step in 0 60 120 180; do
    xdotool windowmove "$Box" $((X + Step)) $((Y + Step))
    sleep 0.2
  done
  xdotool windowmove "$Box" 1200 900
  settle
  shot "$Window" 09-box-dragged
  expect_same "a box dragged across the window leaves no copies behind" "$Out/09-box-dragged.png" "$Out/fault.png"
  xdotool windowfocus "$Box" key Return
  settle
  if [[ -n $(other_box) ]]; then fail "Return left the error box up"; else pass "Return dismisses the error box"; fi
  xdotool windowfocus "$Window" 2>/dev/null
  finish
fi
for Signal in TERM INT; do
  # A job of its own: a script's other background commands ignore SIGINT, as the player then rightly does.
  set -m
  start fault
  set +m
  error_box
  [[ -n $Box ]] && ended_by "$Signal"
done

# A script that computes for ever before its first picture: the window shows its own colour, and
# Escape, the close button and SIGTERM or SIGINT still end the player at once with code 0.
mkdir -p "$Out/computing"
printf '%s\r\n' 'variable x' 'init display()' 'print(10, 10, "never shown")' 'loop:' 'x = x + 1' 'goto(loop)' \
  >"$Out/computing/Main.Vek"
# ends_promptly NAME: the player ends within two seconds, with code 0.
ends_promptly() {
  for _ in $(seq 20); do
    kill -0 "$Player" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$Player" 2>/dev/null; then
    fail "$1 left the computing player running"
    kill -KILL "$Player"
    wait "$Player" 2>/dev/null
    return
  fi
  local Code=0
  wait "$Player" || Code=$?
  if [[ $Code == 0 ]]; then pass "$1 ends the computing player at once, code 0"; else fail "exit code $Code after $1"; fi
}
start computing
shot "$Window" 10-computing
Middle=$(pixel "$Out/10-computing.png" 320 240)
Corner=$(pixel "$Out/10-computing.png" 0 0)
if [[ $Middle == "240,240,240" && $Corner == "240,240,240" ]]; then
  pass "while the script computes before its first picture the window shows its colour"
else
  fail "while the script computes the window shows $Middle (middle), $Corner (corner), not 240,240,240"
fi
xdotool key a Escape
ends_promptly "Escape (behind another key)"
if [[ $Manager == yes ]]; then
  start computing
  xdotool key alt+F4
  ends_promptly "the close button (the window manager's Alt+F4)"
fi
for Signal in TERM INT; do
  set -m
  start computing
  set +m
  kill -"$Signal" "$Player"
  ends_promptly "SIG$Signal"
done

# The error box draws Korean in the picture's font and keeps a long message to a readable size.
mkdir -p "$Out/korean"
printf '%s\r\n' 'init display()' $'load back ground("\xB4\xDE\xB4\xD4")' >"$Out/korean/Main.Vek"
start korean
Box=$(other_box)
if [[ -n $Box ]]; then
  # Starting raised the player's window over it.
  xdotool windowraise "$Box"
  settle 0.5
  shot "$Box" 11-korean-box
  pass "the error box came (see 11-korean-box.png: \"$(sed -n 's/^vek: //p' "$Out/korean.log")\")"
  xdotool windowfocus "$Box" key space
  settle 0.5
  if [[ -n $(other_box) ]]; then fail "Space left the error box up"; else pass "Space dismisses the error box"; fi
else
  fail "no error box came for the Korean fault"
fi
xdotool windowfocus "$Window" 2>/dev/null
finish
Deep=$Out/deep
while ((${#Deep} < 3760)); do Deep=$Deep/folder-abcdefghijklmn; done
mkdir -p "$Deep"
"$Build/vek" "$Deep" >"$Out/deep.log" 2>&1 &
Player=$!
Box=
for _ in $(seq 50); do
  Box=$(xwininfo -root -tree | awk '/ "VEK": / && !/ 640x480/ {print $1}' | head -1)
  [[ -n $Box ]] && break
  sleep 0.1
done
if [[ -n $Box ]]; then
  settle 0.5
  shot "$Box" 12-long-path-box
  Size=$(window_size "$Box")
  if ((${Size%x*} <= 560 && ${Size#*x} <= 600)); then
    pass "a fault naming a ${#Deep}-character folder gets a box of $Size"
  else
    fail "the box for a ${#Deep}-character folder is $Size"
  fi
else
  fail "no error box came for a ${#Deep}-character folder"
fi
kill -TERM "$Player"
wait "$Player" 2>/dev/null

if ((Failures > 0)); then
  echo "window-check: $Failures check(s) failed"
  exit 1
fi
echo "window-check: all checks passed"
