#!/usr/bin/env bash
# Checks the player's window as a user would, on a virtual X display: opening size, F12 screenshots against
# `vektool render`, resizing (sharp whole multiples, smoothed smaller sizes, black bars outside the picture),
# full screen on F11 and Alt+Enter, clicks in the bars, the script's own display size, Escape, a script
# that computes for ever, the error box (and the keyboard back on the window once it goes, with no window
# manager to hand it back), a reload on save that takes the box down.
# Usage: scripts/window-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-window-check)
# Needs Xvfb, xdotool and ImageMagick; without them it says so and exits 0 having checked nothing. The
# full-screen and close-button checks need a window manager (openbox) and are skipped without one, or with
# VEK_CHECK_WM=no. Every wait polls for the state it waits for (see xvfb-checks.sh); `make test` runs it.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd) || exit 2
Out=${2:-/tmp/vek-window-check}

# shellcheck source=scripts/xvfb-checks.sh
source "$Root/scripts/xvfb-checks.sh"
need_tools window-check Xvfb xdotool xwininfo xprop import compare convert
need_files window-check "$Build/vek" "$Build/vektool" "$Root/demo/Sky.Bmp"

rm -rf "$Out"
mkdir -p "$Out"
# The player's saves, pages read and settings stay here, never the user's own.
export XDG_DATA_HOME=$Out/data XDG_CONFIG_HOME=$Out/config
# Screenshots land next to the script: play copies, so that none lands in the source tree.
cp -r "$Root/demo" "$Out/demo"
mkdir -p "$Out/sizes"
printf '%s\r\n' 'init display()' 'print(10, 10, "one")' 'press any key()' 'open display(800, 600)' \
  'print(10, 40, "two")' 'press any key()' >"$Out/sizes/Main.Vek"

start_display 1600x1200x24 "$Out/xvfb.log"
UseManager=no
if [[ ${VEK_CHECK_WM:-yes} != no ]] && command -v openbox >/dev/null 2>&1; then
  start_manager "$Out/openbox.log" && UseManager=yes
fi

window_size() { xwininfo -id "$1" | awk '/Width:/ {W=$2} /Height:/ {H=$2} END {print W "x" H}'; }
size_is() { [[ $(window_size "$1") == "$2" ]]; }
expect_size() {
  poll size_is "$2" "$3"
  local Size
  Size=$(window_size "$2")
  if [[ $Size == "$3" ]]; then pass "$1: $Size"; else fail "$1: $Size, not $3"; fi
}
# pixel FILE X Y: its red, green and blue as "R,G,B".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
shot() { import -window "$1" "$Out/$2.png"; }
# start GAME [OPTION...]: plays the game folder in the background; sets Player and Window once its window
# is mapped.
start() {
  local Game=$1
  shift
  "$Build/vek" "$@" "$Out/$Game" >>"$Out/$Game.log" 2>&1 &
  Player=$!
  Window=
  if ! poll window_of "$Player" >/dev/null; then
    fail "the window of $Game did not open"
    exit 1
  fi
  Window=$(window_of "$Player")
  [[ -n $Manager ]] && xdotool windowactivate --sync "$Window" 2>/dev/null
  xdotool mousemove --window "$Window" 320 240
}
count_shots() { Shots=("$Out"/demo/vek-*.png); [[ -e ${Shots[0]} ]] && ((${#Shots[@]} == $1)); }

echo "window-check: display $DISPLAY, window manager: $UseManager, pictures in $Out"
"$Build/vektool" render --at-wait 1 --out "$Out/page1.png" "$Out/demo" || exit 1
"$Build/vektool" render --at-wait 2 --out "$Out/sizes-picture.png" "$Out/sizes" || exit 1
# The 640 x 480 picture at the top left of the 800 x 600 client area, the window's colour beside it.
convert -size 800x600 xc:'rgb(240,240,240)' "$Out/sizes-picture.png" -composite "$Out/sizes2.png"
convert "$Out/page1.png" -filter point -resize 200% "$Out/page1-x2.png"
# Outside the client area, where the window is larger than the area scaled, the bars are black.
convert -size 1000x700 xc:black "$Out/page1.png" -geometry +180+110 -composite "$Out/page1-1000x700.png"
convert -size 1600x1200 xc:black "$Out/page1-x2.png" -geometry +160+120 -composite "$Out/page1-fullscreen.png"

start demo
expect_size "opens at the client size (no high-density display here)" "$Window" 640x480
expect_shows "the window shows the first page" "$Window" "$Out/01-opened.png" "$Out/page1.png"

xdotool key F12
if poll count_shots 1; then
  pass "F12 wrote $(basename "${Shots[0]}")"
  # Once written whole.
  poll same "${Shots[0]}" "$Out/page1.png"
  expect_same "the screenshot is what vektool render writes at the first wait" "${Shots[0]}" "$Out/page1.png"
else
  fail "F12 wrote ${#Shots[@]} files"
fi
xdotool key F12 F12 F12
if poll count_shots 4; then
  pass "three more F12 gave three more files: $(cd "$Out/demo" && echo vek-*.png)"
else
  fail "four F12 gave ${#Shots[@]} files"
fi

xdotool windowsize --sync "$Window" 1280 960
expect_shows "at 1280 x 960 the page is doubled with sharp pixels" "$Window" "$Out/02-1280x960.png" \
  "$Out/page1-x2.png"
xdotool windowsize --sync "$Window" 1000 700
expect_shows "at 1000 x 700 the page is centred at its own size, black bars around" "$Window" \
  "$Out/03-1000x700.png" "$Out/page1-1000x700.png"
xdotool windowsize --sync "$Window" 500 300
convert -size 500x300 xc:black \( "$Out/page1.png" -resize 400x300 \) -geometry +50+0 -composite \
  "$Out/page1-500x300.png"
resampled() {
  shot "$Window" 04-500x300
  Error=$(compare -metric RMSE "$Out/04-500x300.png" "$Out/page1-500x300.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  awk -v E="$Error" 'BEGIN {exit !(E < 0.03)}'
}
if poll resampled; then
  pass "at 500 x 300 the page is scaled down smoothly to 400 x 300 (RMSE $Error against a resample)"
else
  fail "at 500 x 300 the page differs from a smooth resample (RMSE $Error)"
fi

if [[ -n $Manager ]]; then
  xdotool key F11
  expect_size "F11 fills the screen" "$Window" 1600x1200
  expect_shows "full screen: the page doubled, centred, black bars" root "$Out/05-fullscreen.png" \
    "$Out/page1-fullscreen.png"
  xdotool key alt+Return
  expect_size "Alt+Enter returns to the size the user chose" "$Window" 500x300
  xdotool key alt+Return
  expect_size "Alt+Enter fills the screen again" "$Window" 1600x1200
  expect_shows "still the first page: F11, F12 and Alt+Enter ended no wait" root "$Out/06-fullscreen.png" \
    "$Out/page1-fullscreen.png"
  xdotool mousemove 40 40 click 1
  expect_changes "a click in the bar turns the page" root "$Out/07-clicked-in-bar.png" "$Out/page1-fullscreen.png"
else
  echo "  skip  full screen (no window manager to grant it)"
  # The keys are still the player's: they must not turn the page. F12 comes last: once its file is there
  # the keys before it were handled.
  xdotool key F11 F11 alt+Return alt+Return F12
  poll count_shots 5
  xdotool windowsize --sync "$Window" 640 480
  expect_shows "still the first page: F11, F12 and Alt+Enter ended no wait" "$Window" "$Out/06-after-keys.png" \
    "$Out/page1.png"
fi
finish

# The script's own display size: followed by a window the user left alone, not by one the user resized.
start sizes
expect_size "the sizes game opens at 640 x 480" "$Window" 640x480
xdotool key space
expect_size "\"open display(800, 600)\" resizes a window the user left alone" "$Window" 800x600
expect_shows "and shows the second page" "$Window" "$Out/08-resized.png" "$Out/sizes2.png"
finish
start sizes
xdotool windowsize --sync "$Window" 1000 900
expect_size "the user's size" "$Window" 1000x900
xdotool key space
# The area outside the 800 x 600 client area is black, the client area's own picture white inside.
placed() {
  shot "$Window" 08-user-sized
  Corner=$(pixel "$Out/08-user-sized.png" 50 50)
  Inside=$(pixel "$Out/08-user-sized.png" 150 200)
  [[ $Corner == "0,0,0" && $Inside == "255,255,255" ]]
}
if poll placed; then
  pass "the 800 x 600 area sits centred at its own size (bar $Corner, picture $Inside)"
else
  fail "the 800 x 600 area is not where expected (bar $Corner, picture $Inside)"
fi
expect_size "a window the user resized keeps its size" "$Window" 1000x900
finish

# A script that computes for ever before its first picture: the window shows its own colour, and
# Escape, the close button and SIGTERM or SIGINT still end the player with code 0.
mkdir -p "$Out/computing"
printf '%s\r\n' 'variable x' 'init display()' 'print(10, 10, "never shown")' 'loop:' 'x = x + 1' 'goto(loop)' \
  >"$Out/computing/Main.Vek"
faced() {
  shot "$Window" 10-computing
  Middle=$(pixel "$Out/10-computing.png" 320 240)
  Corner=$(pixel "$Out/10-computing.png" 0 0)
  [[ $Middle == "240,240,240" && $Corner == "240,240,240" ]]
}
start computing
if poll faced; then
  pass "while the script computes before its first picture the window shows its colour"
else
  fail "while the script computes the window shows $Middle (middle), $Corner (corner), not 240,240,240"
fi
xdotool key a Escape
ends "Escape (behind another key) while the script computes" "$Player"
if [[ -n $Manager ]]; then
  start computing
  xdotool key alt+F4
  ends "the close button (the window manager's Alt+F4) while the script computes" "$Player"
fi
for Signal in TERM INT; do
  # A job of its own: a script's other background commands ignore SIGINT, as the player then rightly does.
  set -m
  start computing
  set +m
  kill -"$Signal" "$Player"
  ends "SIG$Signal while the script computes" "$Player"
done

# The error box, from here on without a window manager: nobody but the player hands the keyboard back.
stop_manager
mkdir -p "$Out/fault"
printf '%s\r\n' 'init display()' 'print(10, 10, "before the fault")' 'press any key()' \
  'load back ground("Missing")' >"$Out/fault/Main.Vek"
"$Build/vektool" render --out "$Out/fault.png" "$Out/fault" >/dev/null 2>&1
# other_box: the id of a mapped window named VEK that is not the player's.
other_box() {
  local Id
  for Id in $(vek_windows); do
    if (($(printf '%d' "$Id") != Window)) && viewable "$Id"; then
      echo "$Id"
      return 0
    fi
  done
  return 1
}
no_box() { [[ -z $(other_box) ]]; }
# keyboard_back: once the box has gone the player's window has the keyboard again (no window manager
# hands it back here), so the next key, Escape, is the player's.
has_keyboard() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$Window" ]]; }
keyboard_back() {
  if poll has_keyboard; then
    pass "the player's window has the keyboard again once the box has gone"
  else
    fail "the keyboard stayed with the box's closed window (focus: $(xdotool getwindowfocus 2>&1))"
  fi
}
# error_box: presses a key for the fault and sets Box to the error box's window ("" when none came).
error_box() {
  xdotool key space
  Box=
  poll other_box >/dev/null && Box=$(other_box)
  if [[ -z $Box ]]; then
    fail "no error box came"
    kill -KILL "$Player"
    wait "$Player" 2>/dev/null
  fi
}
start fault
error_box
if [[ -n $Box ]]; then
  Position=$(xwininfo -id "$Window" | awk '/Absolute upper-left X:/ {X=$4} /Absolute upper-left Y:/ {Y=$4} END {print X, Y}')
  read -r X Y <<<"$Position"
  # The box dragged across the window: what it uncovers is drawn again (or copies of it would stay).
  for Step in 0 60 120 180; do xdotool windowmove --sync "$Box" $((X + Step)) $((Y + Step)); done
  xdotool windowmove --sync "$Box" 1200 900
  expect_shows "a box dragged across the window leaves no copies behind" "$Window" "$Out/09-box-dragged.png" \
    "$Out/fault.png"
  xdotool windowfocus --sync "$Box" key Return
  if poll no_box; then pass "Return dismisses the error box"; else fail "Return left the error box up"; fi
  keyboard_back
  finish
fi
for Signal in TERM INT; do
  set -m
  start fault
  set +m
  error_box
  if [[ -n $Box ]]; then
    kill -"$Signal" "$Player"
    ends "SIG$Signal with the error box up" "$Player"
    if poll no_box; then pass "the error box went with it"; else fail "the error box outlived the player"; fi
  fi
done

# --watch: a save that fixes the fault takes the box down, and the game plays again.
mkdir -p "$Out/watched"
printf '%s\r\n' 'init display()' 'load back ground("Missing")' >"$Out/watched/Main.Vek"
start watched --watch
Box=
poll other_box >/dev/null && Box=$(other_box)
if [[ -n $Box ]]; then
  printf '%s\r\n' 'init display()' 'print(10, 10, "before the fault")' 'press any key()' >"$Out/watched/Main.Vek.new"
  mv "$Out/watched/Main.Vek.new" "$Out/watched/Main.Vek"
  if poll no_box; then pass "with --watch, a save that fixes the fault takes the error box down"; else fail "the fixed save left the error box up"; fi
  if poll shows_above 440 "$Window" "$Out/13-watched.png" "$Out/fault.png"; then
    pass "and the game plays again, \"$(sed -n 's/^vek: Reloaded/Reloaded/p' "$Out/watched.log")\" below"
  else
    fail "the watched game does not show its page again (see 13-watched.png)"
  fi
  keyboard_back
else
  fail "no error box came for the watched game's fault"
fi
finish

# The error box draws Korean in the picture's font and keeps a long message to a readable size.
mkdir -p "$Out/korean"
printf '%s\r\n' 'init display()' $'load back ground("\xB4\xDE\xB4\xD4")' >"$Out/korean/Main.Vek"
start korean
Box=
poll other_box >/dev/null && Box=$(other_box)
if [[ -n $Box ]]; then
  # Starting raised the player's window over it.
  xdotool windowraise "$Box"
  shot "$Box" 11-korean-box
  pass "the error box came (see 11-korean-box.png: \"$(sed -n 's/^vek: //p' "$Out/korean.log")\")"
  xdotool windowfocus --sync "$Box" key space
  if poll no_box; then pass "Space dismisses the error box"; else fail "Space left the error box up"; fi
  keyboard_back
else
  fail "no error box came for the Korean fault"
fi
finish
Deep=$Out/deep
while ((${#Deep} < 3760)); do Deep=$Deep/folder-abcdefghijklmn; done
mkdir -p "$Deep"
"$Build/vek" "$Deep" >"$Out/deep.log" 2>&1 &
Player=$!
# The box: the window named VEK that is not the player's empty 640 x 480 one.
long_box() { xwininfo -root -tree | awk '/ "VEK": / && !/ 640x480/ {print $1}' | head -1 | grep .; }
Box=
poll long_box >/dev/null && Box=$(long_box)
if [[ -n $Box ]]; then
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
