#!/usr/bin/env bash
# Installs, on Debian 12 as root, whatever of the build's packages is missing. Sourced or run.
set -euo pipefail

VELLUMCRAFT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libpng-dev libjpeg62-turbo-dev libtiff-dev libgif-dev libpixman-1-dev
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64
  clang libclang-rt-14-dev valgrind
  imagemagick python3 python3-pil
  doxygen dpkg-dev file unzip
  libsdl2-dev xvfb xauth
)

vellumcraft_install_deps() {
  local missing=()
  for package in "${VELLUMCRAFT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  vellumcraft_install_deps
fi
