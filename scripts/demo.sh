#!/usr/bin/env bash
# Builds the native library and runs the sample host's demo on the bundled sample page.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vellumcraft_install_deps
cmake --preset native >/dev/null
cmake --build --preset native --target vellumcraft >/dev/null
exec build/native/bin/vellumcraft "${@:-demo}"
