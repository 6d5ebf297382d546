#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds and runs a host against it with find_package.
#   check.sh BUILD_DIR SOURCE_DIR [CMAKE_ARGUMENT...]   (the build's own flags, so a sanitizer build links alike)
set -euo pipefail
build=$1 source=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/tests/package/host" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" "$@" >/dev/null
cmake --build "$work/host" >/dev/null
"$work/host/package_host"
# A host of the library's API alone, linked --as-needed: the library finds the stand-in beside itself.
cmake -S "$source/tests/package/api_host" -B "$work/api-host" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" "$@" >/dev/null
cmake --build "$work/api-host" >/dev/null
"$work/api-host/api_host" "$source/samples/sample_page.png"
pc_dir=$(dirname "$(find "$work/prefix" -name vellumcraft.pc | head -n 1)")
PKG_CONFIG_PATH="$pc_dir" pkg-config --libs --cflags vellumcraft
