# Shared by the window checks (sourced, not run): a virtual X display of their own and the verdicts.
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

# start_display FIRST SIZE LOG: starts Xvfb on the first free display from :FIRST at SIZE (WxHxDEPTH),
# exports DISPLAY and stops it (and every pid added to Pids) when the script exits.
Pids=()
stop_started() {
  local Pid
  for Pid in "${Pids[@]}"; do kill "$Pid" 2>/dev/null; done
}
start_display() {
  local Display=$1
  while [[ -e /tmp/.X$Display-lock ]]; do Display=$((Display + 1)); done
  export DISPLAY=:$Display
  trap stop_started EXIT
  Xvfb "$DISPLAY" -screen 0 "$2" -nolisten tcp -noreset >"$3" 2>&1 &
  Pids+=($!)
  for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
}

Failures=0
pass() { echo "  ok    $*"; }
fail() {
  echo "  FAIL  $*"
  Failures=$((Failures + 1))
}
# expect_same NAME A B: the two pictures are pixel for pixel the same.
expect_same() {
  local Count
  Count=$(compare -metric AE "$2" "$3" null: 2>&1)
  if [[ $Count == 0 ]]; then pass "$1"; else fail "$1 ($Count pixels differ)"; fi
}
expect_different() {
  local Count
  Count=$(compare -metric AE "$2" "$3" null: 2>&1)
  if [[ $Count != 0 ]]; then pass "$1"; else fail "$1 (nothing changed)"; fi
}
# finish: Escape must end the player started as $Player with exit code 0.
finish() {
  xdotool key Escape
  local Code=0
  wait "$Player" || Code=$?
  if [[ $Code == 0 ]]; then pass "Escape ends the player with code 0"; else fail "exit code $Code after Escape"; fi
}
