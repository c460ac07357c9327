#!/usr/bin/env bash
# The folders keep to their layers (README's map): each includes only the folders below it; among the
# program's sources only desktop/ includes the desktop's libraries (SDL, speech-dispatcher, inotify, libpng,
# X11, libzip, fontconfig, iconv) and only web/ holds browser code (EM_JS, EM_ASM, __EMSCRIPTEN__,
# emscripten.h); the page's build links the portable libraries rather than listing their sources. Only the
# desktop's tests (tests/desktop/) and the benchmarks' programs (bench/) use the desktop's libraries too.
# Prints each line out of its layer; fails when there is one.
#   scripts/layer-check.sh [SOURCE-FOLDER]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The C++ sources outside the folders given (and the builds).
sources_outside() {
  local prune=(-path './build*' -o -name node_modules -o -name .git)
  for folder in "$@"; do prune+=(-o -path "./$folder"); done
  find . \( "${prune[@]}" \) -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | LC_ALL=C sort
}

status=0
desktop='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL[^>]*|libspeechd\.h|sys/inotify\.h|png\.h|X11/[^>]*|zip\.h|fontconfig/[^>]*|iconv\.h)>'
# The desktop's tests, and the benchmarks' programs that measure the desktop (bench/), may too.
if found=$(sources_outside desktop tests/desktop bench | xargs grep -nE "$desktop" /dev/null); then
  echo "desktop libraries included outside desktop/:"
  echo "$found"
  status=1
fi
browser='EM_JS|EM_ASYNC_JS|EM_ASM|__EMSCRIPTEN__|<emscripten(/[^>]*)?\.h>|EMSCRIPTEN_KEEPALIVE'
if found=$(sources_outside web tests | xargs grep -nE "$browser" /dev/null); then
  echo "browser code outside web/:"
  echo "$found"
  status=1
fi
# Each folder includes only the folders below it (README's map); the host's desktop rooms (the library, the
# folder watched) alone reach into desktop/.
may_include() {
  local folder="$1" allowed="$2" found
  if found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$folder" --include='*.cpp' \
               --include='*.h' | grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/"); then
    echo "$folder/ includes what its layer may not:"
    echo "$found"
    status=1
  fi
}
may_include base 'base'
may_include engine 'base|engine'
may_include text 'base|text'
may_include graphics 'base|text|graphics'
may_include platform 'base|platform'
may_include desktop 'base|text|graphics|platform|desktop'
if found=$(grep -rnE '#[[:space:]]*include[[:space:]]*"(desktop|web|tools)/' host --include='*.cpp' --include='*.h' |
             grep -vE '^host/(Library\.cpp|LibraryRoom\.h|ReloadOnSave\.h):[0-9]+:#include "desktop/'); then
  echo "host/ includes what its layer may not:"
  echo "$found"
  status=1
fi
if found=$(grep -nE '(base|engine|text|graphics|platform|host)/[^ ]*\.cpp' web/CMakeLists.txt); then
  echo "portable sources listed by web/CMakeLists.txt (link their library instead):"
  echo "$found"
  status=1
fi
exit $status
