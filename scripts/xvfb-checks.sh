# Shared by the window checks (sourced, not run): a virtual X display of their own and the verdicts.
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
