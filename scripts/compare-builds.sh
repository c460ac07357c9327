#!/usr/bin/env bash
# Compares what a user sees from two built trees (an older commit's and this one's): vektool's outputs and
# --help, vek's --help, `vektool render` of every wait of the demo, the window checks' screenshots (the older
# tree's checks run against both builds), and the older build's saves loaded and exported by both.
# Usage: scripts/compare-builds.sh OLD_TREE [NEW_TREE [OUT]]   (defaults: this tree, /tmp/vek-compare)
# Each tree is built first (make). Prints every difference; the outputs stay in OUT/old and OUT/new (each
# build plays in the same folder, OUT/run, so that paths shown in pictures match). Exit status: 0 when all
# match.
# The page's pictures: node scripts/page-shots.mjs TREE SITE OUT for each tree, then compare the folders.
set -uo pipefail

Old=$(cd "${1:?usage: scripts/compare-builds.sh OLD_TREE [NEW_TREE [OUT]]}" && pwd) || exit 2
New=$(cd "${2:-$(dirname "$0")/..}" && pwd) || exit 2
Out=${3:-/tmp/vek-compare}
rm -rf "$Out"
mkdir -p "$Out/old" "$Out/new" "$Out/run"
Differences=0
differ() {
  echo "differs: $*"
  Differences=$((Differences + 1))
}
same_pictures() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }

# Both vektools on the scripts of the newer tree, so that both read the same files.
for Side in old new; do
  Tree=$Old
  [[ $Side == new ]] && Tree=$New
  "$New/scripts/tool-outputs.sh" "$Tree/build" "$Out/$Side/tools" >/dev/null
  (cd "$New" && find tests demo -type f -iname '*.vek' -print0 | sort -z | while IFS= read -r -d '' Script; do
    "$Tree/build/vektool" check --json "$Script" >"$Out/$Side/tools/${Script//\//_}.check-json" 2>&1
    echo "exit $?" >>"$Out/$Side/tools/${Script//\//_}.check-json"
  done)
  mkdir -p "$Out/$Side/help"
  "$Tree/build/vek" --help >"$Out/$Side/help/vek" 2>&1
  "$Tree/build/vektool" --help >"$Out/$Side/help/vektool" 2>&1
  for Command in dump trace render check new pack fix-encoding; do
    "$Tree/build/vektool" "$Command" --help >"$Out/$Side/help/vektool-$Command" 2>&1
  done
  mkdir -p "$Out/$Side/render"
  Wait=1
  while "$Tree/build/vektool" render --at-wait "$Wait" --out "$Out/$Side/render/wait$Wait.png" "$New/demo" \
    >/dev/null 2>&1; do
    Wait=$((Wait + 1))
  done
done
for File in $(cd "$Out/old/tools" && ls); do
  cmp -s "$Out/old/tools/$File" "$Out/new/tools/$File" || differ "tools/$File"
done
# --help: every line said before is said still, in its order (new lines may come between).
for File in $(cd "$Out/old/help" && ls); do
  Missing=$(diff "$Out/old/help/$File" "$Out/new/help/$File" | grep -c '^<')
  ((Missing == 0)) || differ "help/$File: $Missing line(s) changed or gone"
done
for File in $(cd "$Out/old/render" && ls); do
  cmp -s "$Out/old/render/$File" "$Out/new/render/$File" || differ "render/$File"
done
[[ $(ls "$Out/old/render" | wc -l) == $(ls "$Out/new/render" | wc -l) ]] || differ "render: the number of waits"

# The window checks of the older tree against both builds, side by side.
for Check in window comforts reader fade; do
  [[ -x $Old/scripts/$Check-check.sh ]] || continue
  # Each build plays in the same folder (a path shown in a picture is the same), then its outputs move.
  for Side in old new; do
    Tree=$Old
    [[ $Side == new ]] && Tree=$New
    VEK_CHECK_WM=no "$Old/scripts/$Check-check.sh" "$Tree/build" "$Out/run/$Check" >"$Out/$Side/$Check.log" 2>&1 ||
      differ "$Check-check with the $Side build failed (see $Out/$Side/$Check.log)"
    mv "$Out/run/$Check" "$Out/$Side/$Check"
  done
  while IFS= read -r Picture; do
    case $Picture in *.top.png | *expected-top.png | */demo/vek-*.png) continue ;; esac
    Was=$Out/old/$Check/$Picture Is=$Out/new/$Check/$Picture
    if [[ ! -e $Is ]]; then
      differ "$Check/$Picture: not taken with the new build"
    elif ! same_pictures "$Was" "$Is"; then
      Where=""
      # The notice bar over a 640x480 picture's foot says a load's minute, which two runs need not share.
      convert "$Was" -crop 640x440+0+0 +repage "$Was.above.png" && convert "$Is" -crop 640x440+0+0 +repage "$Is.above.png" &&
        same_pictures "$Was.above.png" "$Is.above.png" && Where=" (only in the notice bar, which says the save's minute)"
      differ "$Check/$Picture: $(compare -metric AE "$Was" "$Is" null: 2>&1) pixels$Where"
    fi
  done < <(cd "$Out/old/$Check" 2>/dev/null && find . -name '*.png' | sort)
done

# The older build's saves (the comforts check's quick save and pages read), in their folder again, exported
# by both builds to the same bytes; the pages read written alike (a save holds the minute it was made).
if [[ -d $Out/old/comforts/data ]]; then
  cp -r "$Out/old/comforts" "$Out/run/comforts"
  for Side in old new; do
    Tree=$Old
    [[ $Side == new ]] && Tree=$New
    cp -r "$Out/old/comforts/data" "$Out/$Side/exported-data"
    XDG_DATA_HOME=$Out/$Side/exported-data XDG_CONFIG_HOME=$Out/$Side/config \
      "$Tree/build/vek" --export-saves "$Out/$Side/saves.vsaves" "$Out/run/comforts/demo" >/dev/null 2>&1 ||
      differ "the $Side build exported none of the older build's saves"
  done
  cmp -s "$Out/old/saves.vsaves" "$Out/new/saves.vsaves" || differ "the older build's saves exported by each build"
  cmp -s "$Out"/old/comforts/data/vek/saves/*/seen-pages "$Out"/new/comforts/data/vek/saves/*/seen-pages ||
    differ "the pages read, as written in the comforts check"
fi

echo "$Differences difference(s); outputs in $Out"
exit $((Differences > 0))
