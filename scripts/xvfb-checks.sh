# Shared by the window checks (sourced, not run): a virtual X display of their own, waits for states and
# the verdicts.
# need_tools CHECK TOOL...: without one of the tools the check says so and exits 0, having checked nothing.
need_tools() {
  local Check=$1 Tool
  shift
  for Tool in "$@"; do
    if ! command -v "$Tool" >/dev/null 2>&1; then
      echo "$Check: skipped, $Tool is not installed"
      exit 0
    fi
  done
}
# need_files CHECK FILE...: a missing build product ends the check with 2.
need_files() {
  local Check=$1 Needed
  shift
  for Needed in "$@"; do
    if [[ ! -e $Needed ]]; then
      echo "$Check: $Needed is missing; build first" >&2
      exit 2
    fi
  done
}

# Every wait is for a state, never for a time: poll runs its command every tenth of a second until it
# succeeds, or gives up after Deadline seconds (VEK_CHECK_DEADLINE; a healthy machine never comes near
# it, a loaded one is slow but gets there).
Deadline=${VEK_CHECK_DEADLINE:-30}
poll() {
  local Until=$((SECONDS + Deadline))
  until "$@"; do
    ((SECONDS >= Until)) && return 1
    sleep 0.1
  done
}

# start_display SIZE LOG: starts Xvfb on a free display at SIZE (WxHxDEPTH), exports DISPLAY and stops it
# (and every pid added to Pids) when the script exits. The server itself takes a free display number and
# tells it once it is ready (-displayfd), so checks started side by side never share one.
Pids=()
stop_started() {
  local Pid
  for Pid in "${Pids[@]}"; do kill "$Pid" 2>/dev/null; done
}
start_display() {
  local Told=$2.display
  rm -f "$Told"
  trap stop_started EXIT
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$Told" >"$2" 2>&1 &
  Pids+=($!)
  if ! poll told "$Told"; then
    echo "cannot start Xvfb (see $2)" >&2
    exit 1
  fi
  export DISPLAY=:$(<"$Told")
}
told() { [[ -s $1 ]] && grep -q '^[0-9]' "$1"; }

# start_manager LOG: starts openbox and waits until it manages the display; sets Manager to its pid.
Manager=
start_manager() {
  openbox >"$1" 2>&1 &
  Manager=$!
  Pids+=("$Manager")
  poll manager_up
}
manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# stop_manager: ends openbox and waits until the display has no window manager.
stop_manager() {
  [[ -n $Manager ]] || return 0
  kill "$Manager" 2>/dev/null
  wait "$Manager" 2>/dev/null
  Manager=
  poll manager_gone
}
manager_gone() { ! manager_up; }

# The player's windows: named VEK (xdotool's search misses the error box, whose name is UTF-8 only).
vek_windows() { xwininfo -root -tree | awk '/ "VEK": / {print $1}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# window_of PID: the player's window (its process's VEK window, mapped), when it has one.
window_of() {
  local Id
  for Id in $(vek_windows); do
    [[ $(xprop -id "$Id" _NET_WM_PID 2>/dev/null | awk '{print $3}') == "$1" ]] && viewable "$Id" && {
      printf '%d\n' "$Id"
      return 0
    }
  done
  return 1
}
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }

# same FILE EXPECTED: the two pictures are pixel for pixel the same.
same() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
different() {
  local Count
  Count=$(compare -metric AE "$1" "$2" null: 2>&1)
  [[ $Count != 0 && $Count =~ ^[0-9] ]]
}
# shows WINDOW FILE EXPECTED: a picture of WINDOW (root: the whole screen), taken into FILE, is EXPECTED.
shows() { import -window "$1" "$2" 2>/dev/null && same "$2" "$3"; }
# changed WINDOW FILE FROM: a picture of WINDOW differs from FROM.
changed() { import -window "$1" "$2" 2>/dev/null && different "$2" "$3"; }

# shows_above ROWS WINDOW FILE EXPECTED: the 640-pixel-wide window's picture above row ROWS (where the
# notice bar begins) is EXPECTED's.
shows_above() {
  import -window "$2" "$3" 2>/dev/null && convert "$3" -crop "640x$1+0+0" +repage "$3.top.png" &&
    convert "$4" -crop "640x$1+0+0" +repage "$3.expected-top.png" && same "$3.top.png" "$3.expected-top.png"
}

# The checks that play the demo: a copy in $Out, waits drawn by `vektool render` as $Out/waitN.png.
# start ARGS...: plays the demo copy with $Build/vek in the background; sets Player and Window once its
# window is mapped.
start() {
  "$Build/vek" "$@" "$Out/demo" >>"$Out/vek.log" 2>&1 &
  Player=$!
  Window=
  if ! poll window_of "$Player" >/dev/null; then
    fail "the window did not open"
    exit 1
  fi
  Window=$(window_of "$Player")
  xdotool mousemove --window "$Window" 320 240
}
# page N MESSAGE NAME: the window comes to show wait N as `vektool render` draws it (its picture kept as
# $Out/NAME.png).
page() { expect_shows "$2" "$Window" "$Out/$3.png" "$Out/wait$1.png"; }
# page_under_notice N: the same above the notice bar, which a load's or a reload's notice takes.
page_under_notice() {
  if poll shows_above 440 "$Window" "$Out/$3.png" "$Out/wait$1.png"; then pass "$2"; else fail "$2 (see $3.png)"; fi
}
# turn N NAME: a key turns the page, and wait N shows.
turn() {
  xdotool key space
  poll shows "$Window" "$Out/$2.png" "$Out/wait$1.png"
}

Failures=0
pass() { echo "  ok    $*"; }
fail() {
  echo "  FAIL  $*"
  Failures=$((Failures + 1))
}
# expect_shows NAME WINDOW FILE EXPECTED: WINDOW comes to show EXPECTED (its last picture kept in FILE).
expect_shows() {
  if poll shows "$2" "$3" "$4"; then
    pass "$1"
  else
    fail "$1 ($(compare -metric AE "$3" "$4" null: 2>&1) pixels differ)"
  fi
}
expect_changes() {
  if poll changed "$2" "$3" "$4"; then pass "$1"; else fail "$1 (nothing changed)"; fi
}
# expect_same NAME A B: the two pictures, taken already, are pixel for pixel the same.
expect_same() {
  local Count
  Count=$(compare -metric AE "$2" "$3" null: 2>&1)
  if [[ $Count == 0 ]]; then pass "$1"; else fail "$1 ($Count pixels differ)"; fi
}
expect_different() {
  if different "$2" "$3"; then pass "$1"; else fail "$1 (nothing changed)"; fi
}
# ends NAME PID: the process ends (within the deadline) with code 0.
ends() {
  if ! poll ended "$2"; then
    fail "$1: the player still runs"
    kill -KILL "$2" 2>/dev/null
    wait "$2" 2>/dev/null
    return 1
  fi
  local Code=0
  wait "$2" || Code=$?
  if [[ $Code == 0 ]]; then pass "$1: the player ends with code 0"; else fail "$1: exit code $Code"; fi
}
# finish: Escape must end the player started as $Player with exit code 0.
finish() {
  xdotool key Escape
  ends "Escape" "$Player"
}
