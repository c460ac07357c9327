#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need; quick when all is present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-nanum
  xvfb xauth
)
# `install-deps.sh fuzz` adds what the libFuzzer build needs.
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi
# `install-deps.sh bench` adds what scripts/bench-start.sh needs to watch the window from outside.
if [ "${1:-}" = "bench" ]; then
  packages+=(libx11-dev libxtst-dev x11-utils openbox)
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: not a Debian system; please install: ${packages[*]}" >&2
  echo "  (a C++20 compiler, CMake 3.25+, SDL2, SDL2_ttf, fontconfig, libpng, GoogleTest, Google Benchmark, a Korean font)" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != "installed" ]; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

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
