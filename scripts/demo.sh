#!/usr/bin/env bash
# Builds the library and the sample host (the demo preset: no test framework needed) and runs the sample
# host's demo on the bundled sample page, or the command given.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vellumcraft_install_build_deps
cmake --preset demo >/dev/null
cmake --build --preset demo >/dev/null
exec build/demo/bin/vellumcraft "${@:-demo}"
