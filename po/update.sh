#!/usr/bin/env bash
# The template po/vek.pot extracted from the player's sources, and each po/*.po brought up to it.
#   po/update.sh            writes po/vek.pot and merges it into every po/*.po (then translate what is new)
#   po/update.sh --check    fails when the code's messages differ from the template's, when po/ko.po lacks a
#                           translation, or when a translation loses a {N} place (the other catalogues may
#                           leave messages out: English shows for those)
set -euo pipefail
cd "$(dirname "$0")/.."
python="${PYTHON:-python3}"

extract() {
  # The player's own words: the player, its host, its layers below and the page; the English twins of the
  # engine's messages; what vektool says to authors (check's lines, its usage: Said, Tr). Never vektool's
  # outputs for programs, or the tests.
  { find main.cpp base text graphics platform desktop host web tools/vektool -path web/page/demo -prune -o \
      \( -name '*.cpp' -o -name '*.h' -o -name '*.js' \) -print; echo engine/Messages.h; } | LC_ALL=C sort |
    xgettext --files-from=- --output="$1" --from-code=UTF-8 --keyword --keyword=Tr --keyword=TrLater --keyword=Said --keyword=SaidWith \
      --add-comments=Translators: --add-location=file --sort-by-file --package-name=vek \
      --msgid-bugs-address=vek@example.org
  sed -i -e '1,4c\# The player'"'"'s words: the template each po/LANG.po translates (po/update.sh writes it).' "$1"
}

if [ "${1:-}" = "--check" ]; then
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  extract "$scratch/code.pot"
  exec "$python" po/words.py check --complete ko po/vek.pot "$scratch/code.pot" po/*.po
fi

extract po/vek.pot.new
# The template's date changes on every run; the template itself only when a message does.
if [ -f po/vek.pot ] && diff -q <(grep -v '^"POT-Creation-Date' po/vek.pot) \
                                 <(grep -v '^"POT-Creation-Date' po/vek.pot.new) >/dev/null; then
  rm po/vek.pot.new
else
  mv po/vek.pot.new po/vek.pot
fi
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --add-location=file --sort-by-file "$po" po/vek.pot
  msgattrib --no-obsolete --sort-by-file --output-file="$po" "$po"
done
