#!/usr/bin/env bash
# Installs, on Debian 12 as root, whatever of the build's packages is missing. Sourced or run; run with
# --bench it also installs the optional packages of bench/peers.sh.
set -euo pipefail

VELLUMCRAFT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libpng-dev libjpeg62-turbo-dev libtiff-dev libgif-dev libpixman-1-dev libdeflate-dev libspng-dev
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64
  clang libclang-rt-14-dev valgrind
  imagemagick python3 python3-pil
  doxygen dpkg-dev file unzip lintian
  libsdl2-dev libx11-dev xvfb xauth
)

# Optional, for bench/peers.sh alone: the peers it times beside the sample host, and its timer.
VELLUMCRAFT_BENCH_PACKAGES=(libvips-tools hyperfine)

vellumcraft_install_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

vellumcraft_install_deps() { vellumcraft_install_packages "${VELLUMCRAFT_PACKAGES[@]}"; }
vellumcraft_install_bench_deps() { vellumcraft_install_packages "${VELLUMCRAFT_BENCH_PACKAGES[@]}"; }

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  vellumcraft_install_deps
  if [ "${1:-}" = "--bench" ]; then vellumcraft_install_bench_deps; fi
fi
