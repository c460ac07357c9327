# What scripts/bench-start.sh and scripts/fade-check.sh share: the probe, the scene in both players' script
# languages, a virtual display, one probe run, medians. Sourced; expects Root, Build and Out set (and
# Nice, a command that the display server and the probe, with the player it starts, run under, if any),
# and sets Vek.

# The build makes the probe where Xlib and XTest are there (tests/CMakeLists.txt); by hand, what is missing
# is installed and built here (with VEK_CHECK_NO_INSTALL set, as under `make test`, nothing is).
if [[ ! -x $Build/vek || ! -x $Build/screen-probe ]] && [[ -z ${VEK_CHECK_NO_INSTALL:-} ]]; then
  "$Root/scripts/install-deps.sh" || exit 1
fi
if [[ ! -x $Build/vek ]]; then
  cmake -S "$Root" -B "$Build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
  cmake --build "$Build" -j2 --target vek >/dev/null || exit 1
fi
Vek=$(cd "$Build" && pwd)/vek

rm -rf "$Out"
mkdir -p "$Out/vek" "$Out/peer"
: >"$Out/probe.log"
Probe=$(cd "$Build" && pwd)/screen-probe
if [[ ! -x $Probe ]]; then
  Probe=$Out/screen-probe
  c++ -std=c++20 -O2 -Wall -Wextra -Werror "$Root/bench/ScreenProbe.cpp" -o "$Probe" -lX11 -lXtst || exit 1
fi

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
  # The server takes a free display number and tells it once it is ready (-displayfd): runs side by side
  # never share one. Then the window manager, once it manages the display: states, with a deadline.
  rm -f "$Out/display"
  ${Nice[@]+"${Nice[@]}"} Xvfb -displayfd 3 -screen 0 "$1"x24 -nolisten tcp -noreset 3>"$Out/display" \
    >"$Out/xvfb.log" 2>&1 &
  Server=$!
  for _ in $(seq 600); do grep -qs '^[0-9]' "$Out/display" && break; sleep 0.05; done
  export DISPLAY=:$(<"$Out/display")
  if [[ ${2:-} == wm ]]; then
    openbox >"$Out/openbox.log" 2>&1 &
    Manager=$!
    for _ in $(seq 600); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
}

# One probe run; appends its figures (or the reason it failed) to the named file.
probe() {
  local Into=$1 Folder=$2
  shift 2
  local Line
  Line=$(cd "$Folder" && ${Nice[@]+"${Nice[@]}"} "$Probe" --background $Background --mark $Mark "$@" 2>>"$Out/probe.log" | tail -1)
  if [[ $Line == first_picture_ms=* ]]; then echo "$Line" >>"$Out/$Into"; else echo "  ($Into: a run failed, see $Out/probe.log)"; fi
}

# The median of one figure over the runs in a file.
median() {
  [[ -s $Out/$1 ]] || { echo "-"; return; }
  tr ' ' '\n' <"$Out/$1" | sed -n "s/^$2=//p" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'
}

