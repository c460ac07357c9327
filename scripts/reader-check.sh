#!/usr/bin/env bash
# Checks the reader's aids in the player's window on a virtual 1920x1080 display, with a stand-in speech
# service (speech-stub.py) that logs what the player says: the title a page printed is spoken, so are a quick
# save's "Saved in the quick slot." and a save screen's "Saved in slot 5."; after a load, V reads the loaded page; F1 over a dialog page hides its
# text; F11 shows the picture between black bars; F8 after "vek --load quick" shows the same page again.
# Usage: scripts/reader-check.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, /tmp/vek-reader-check)
# Needs Xvfb, openbox, xdotool, ImageMagick and python3; without them it says so and exits 0 having checked
# nothing. Settings and saves go to OUT_DIR (XDG_CONFIG_HOME, XDG_DATA_HOME), never to the user's own. Every
# wait polls for the state it waits for (see xvfb-checks.sh); `make test` runs it.
set -uo pipefail

Root=$(cd "$(dirname "$0")/.." && pwd)
Build=$(cd "${1:-$Root/build}" && pwd) || exit 2
Out=${2:-/tmp/vek-reader-check}

# shellcheck source=scripts/xvfb-checks.sh
source "$Root/scripts/xvfb-checks.sh"
need_tools reader-check Xvfb openbox xdotool xwininfo xprop import compare convert python3
need_files reader-check "$Build/vek" "$Build/vektool" "$Root/demo/Sky.Bmp"

rm -rf "$Out"
mkdir -p "$Out/config/vek"
cp -r "$Root/demo" "$Out/demo"
export XDG_DATA_HOME=$Out/data XDG_CONFIG_HOME=$Out/config
echo "voice = on" >"$Out/config/vek/settings"

start_display 1920x1080x24 "$Out/xvfb.log"
start_manager "$Out/openbox.log" || {
  fail "openbox did not start"
  exit 1
}
Spoken=$Out/spoken.txt
: >"$Spoken"
python3 "$Root/scripts/speech-stub.py" "$Out/speech.sock" "$Spoken" 2>"$Out/speech.log" &
Pids+=($!)
listening() { [[ -S $Out/speech.sock ]]; }
poll listening || {
  fail "the speech stand-in did not start (see speech.log)"
  exit 1
}
export SPEECHD_ADDRESS=unix_socket:$Out/speech.sock

# spoken TEXT: the speech service was given TEXT since the mark (speech_mark).
speech_mark() { Mark=$(wc -l <"$Spoken"); }
spoken() { tail -n +"$((Mark + 1))" "$Spoken" | grep -qF "$1"; }
expect_spoken() {
  if poll spoken "$2"; then pass "$1"; else fail "$1 (\"$2\" not in spoken.txt)"; fi
}

echo "reader-check: display $DISPLAY, pictures and spoken.txt in $Out"
for Page in 1 2 3 4 5 6; do
  "$Build/vektool" render --at-wait "$Page" --out "$Out/wait$Page.png" "$Out/demo" || exit 1
done
Title="별빛 언덕"
Page4="좋아, 소원은 비밀이야."
Page6="(키를 누르면 바람이 등불을 밀어 줍니다)"

speech_mark
start
page 1 "the window shows the first page" 01-first
expect_spoken "the title the first page printed is spoken" "$Title"
turn 2 02-second && turn 3 02-third && turn 4 02-page
expect_same "three keys on: the fourth wait" "$Out/02-page.png" "$Out/wait4.png"
speech_mark
xdotool key F5
expect_spoken "F5 says \"Saved in the quick slot.\"" "Saved in the quick slot."
saved() { compgen -G "$Out/data/vek/saves/*/quick.vsav" >/dev/null; }
poll saved || fail "no quick save under $Out/data"
# From the save screen: the notice is heard whole, not the slot's new words over it.
speech_mark
xdotool key F6
xdotool key 5
expect_spoken "F6 then 5 says \"Saved in slot 5.\"" "Saved in slot 5."
slot5() { compgen -G "$Out/data/vek/saves/*/slot-5.vsav" >/dev/null; }
poll slot5 || fail "no save in slot 5 under $Out/data"
turn 5 04-fifth && turn 6 04-sixth
expect_same "two pages on" "$Out/04-sixth.png" "$Out/wait6.png"
voice_off() { grep -q "voice = off" "$Out/config/vek/settings"; }
xdotool key v
if poll voice_off; then pass "V turns the voice off, in the settings"; else fail "V left the settings at voice = on"; fi
xdotool key F9
page_under_notice 4 "F9 shows the saved page again" 05-loaded
speech_mark
xdotool key v
expect_spoken "V after the load speaks the loaded page" "$Page4"
if spoken "$Page6"; then fail "V spoke the page before the load"; else pass "and not the page before the load"; fi

# The F1 screen stands on an opaque panel: over the dialog page it is the same picture as over the first
# page, which has no dialog.
xdotool key F1
expect_changes "F1 shows the keys over a dialog page" "$Window" "$Out/06-help-dialog.png" "$Out/wait4.png"
xdotool key Escape
page_under_notice 4 "Escape returns to the page" 07-back
finish

start
page 1 "again, the first page" 08-first
xdotool key F1
expect_changes "F1 over the first page" "$Window" "$Out/09-help-first.png" "$Out/wait1.png"
expect_same "F1 over a dialog page hides the dialog text" "$Out/06-help-dialog.png" "$Out/09-help-first.png"
xdotool key Escape
page 1 "Escape returns to the page" 10-back

# Full screen on 1920x1080: what is not black is the 4:3 picture in the middle, with black on every side
# where it does not reach the screen's edge (the box ImageMagick trims the black bars to).
bars() {
  import -window root "$Out/11-fullscreen.png" 2>/dev/null || return 1
  local Box W H X Y
  Box=$(convert "$Out/11-fullscreen.png" -format '%@' info: 2>/dev/null)
  [[ $Box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  W=${BASH_REMATCH[1]} H=${BASH_REMATCH[2]} X=${BASH_REMATCH[3]} Y=${BASH_REMATCH[4]}
  ((W * 3 == H * 4 && 2 * X + W == 1920 && 2 * Y + H == 1080 && H > 480)) &&
    [[ $(convert "$Out/11-fullscreen.png" -crop 1x1+0+0 -format '%[max]' info: 2>/dev/null) == 0 ]]
}
xdotool key F11
if poll bars; then pass "F11 at 1920x1080: black bars beside the picture"; else fail "F11: no black bars (see 11-fullscreen.png)"; fi
finish

start --load quick
page_under_notice 4 "\"vek --load quick\" starts at the saved page" 12-load-quick
speech_mark
xdotool key F8
expect_spoken "F8 says it reloaded" "Reloaded at page"
page_under_notice 4 "F8 after --load shows the same page" 13-reloaded
finish

if ((Failures == 0)); then
  echo "reader-check: all passed"
else
  echo "reader-check: $Failures failed"
fi
exit $((Failures > 0))
