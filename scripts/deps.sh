#!/usr/bin/env bash
# Installs, on Debian 12 as root, whatever of the packages is missing: what the build and the demo need
# (vellumcraft_install_build_deps), or that and what the tests add (vellumcraft_install_deps). Sourced or run;
# run, it installs everything, and with --bench also the optional packages of bench/peers.sh.
set -euo pipefail

# What building the library and the sample host needs, and so the demo (scripts/demo.sh).
VELLUMCRAFT_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libpng-dev libjpeg62-turbo-dev libtiff-dev libgif-dev libpixman-1-dev libdeflate-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
)

# What the tests add (scripts/test.sh): the test and benchmark frameworks, the Windows builds and Wine (with its
# SDK and lld for the hosts of the Visual Studio ABI), the sanitizers' and fuzzers' compiler, valgrind, the
# fixtures' tools, the readers that check what is written (tiffinfo, pngcheck, qpdf, pdfimages, pikepdf), the Python package's tests and its install from the source tree, the reference, the packages' checks and the virtual display of the window sessions.
VELLUMCRAFT_PACKAGES=(
  git libspng-dev
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64
  g++-mingw-w64-i686-posix mingw-w64-i686-dev wine32:i386
  clang libclang-rt-14-dev valgrind
  lld llvm libwine-dev libwine-dev:i386
  imagemagick python3 python3-pil python3-pytest python3-numpy python3-setuptools python3-pip
  libtiff-tools pngcheck qpdf poppler-utils python3-pikepdf
  doxygen dpkg-dev file unzip lintian
  libx11-dev xvfb xauth
)

# Optional, for bench/peers.sh alone: the peers it times beside the sample host, and its timer.
VELLUMCRAFT_BENCH_PACKAGES=(libvips-tools hyperfine img2pdf)

vellumcraft_install_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (an unattended upgrade, a second terminal) may hold the locks: wait for it, not fail.
  local wait=(-o DPkg::Lock::Timeout=600)
  local attempt
  for attempt in 1 2 3 4 5; do
    apt-get "${wait[@]}" update -qq && break
    [ "$attempt" -eq 5 ] && return 1
    sleep 10
  done
  apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Everything: the build and the tests.
vellumcraft_install_deps() {
  # The 32-bit Windows build's tests run on Wine's 32-bit half, a package of Debian's i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
  vellumcraft_install_packages "${VELLUMCRAFT_BUILD_PACKAGES[@]}" "${VELLUMCRAFT_PACKAGES[@]}"
}
vellumcraft_install_build_deps() { vellumcraft_install_packages "${VELLUMCRAFT_BUILD_PACKAGES[@]}"; }
vellumcraft_install_bench_deps() { vellumcraft_install_packages "${VELLUMCRAFT_BENCH_PACKAGES[@]}"; }

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  vellumcraft_install_deps
  if [ "${1:-}" = "--bench" ]; then vellumcraft_install_bench_deps; fi
fi
