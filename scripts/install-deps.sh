#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need; quick when all is present.
# (gettext's tools keep the catalogues of the player's words, po/, in step with the code; Python writes
# their tables at build time.)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libbrotli-dev libzip-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum
  xvfb xauth
  # The window checks of `make test`: they drive the real window on a virtual display and look at it
  # (openbox grants full screen; Xlib and XTest build the probe that times fades from outside).
  xdotool imagemagick x11-utils openbox libx11-dev libxtst-dev
  gettext python3
  # vektool lsp reads and writes the editors' JSON messages.
  nlohmann-json3-dev
  # The Vim files' tests read and write scripts through Vim itself.
  vim
  # The package's test lints the .deb it builds.
  lintian
  # Self-voicing: the speech service, its library, and the synthesizer with a Korean voice.
  speech-dispatcher libspeechd-dev espeak-ng speech-dispatcher-espeak-ng
)
# The editor grammar's test runs the grammar libraries of editors under Node.js (with npm to fetch them).
# Node.js from elsewhere (NodeSource) brings its own npm, which Debian's npm package would conflict with.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
# `install-deps.sh fuzz` adds what the libFuzzer build needs; `install-deps.sh web` what the page needs
# (emscripten, esbuild that bundles the page's modules, Node.js for its linker and the page's tests,
# Chromium, Firefox ESR and WebKitGTK that run them, Xvfb for WebKit's window, fontTools and Brotli that
# cut the font into WOFF2 slices).
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi
if [ "${1:-}" = "web" ]; then
  packages+=(emscripten esbuild chromium firefox-esr webkit2gtk-driver python3-fonttools python3-brotli)
fi

# The page tests' node packages, pinned by tests/web/package-lock.json; installed again when it changes.
web_node_packages() {
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.vek-lock"; then
    echo "install-deps: installing the page tests' node packages"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.vek-lock)
  fi
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: not a Debian system; please install: ${packages[*]}" >&2
  echo "  (a C++20 compiler, CMake 3.25+, SDL2, SDL2_ttf, fontconfig, libpng, zlib, GoogleTest, Google Benchmark, a Korean font," >&2
  echo "  speech-dispatcher with espeak-ng (optional: self-voicing)," >&2
  echo "  Node.js and npm for the editor grammar's and the page's tests)" >&2
  if [ "${1:-}" = "web" ]; then web_node_packages; fi
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != "installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ "${1:-}" = "web" ]; then web_node_packages; fi
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "install-deps: run as root or install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
if [ "${1:-}" = "web" ]; then web_node_packages; fi
