#!/usr/bin/env bash
# The packages as a user gets them: makes the .debs (the package preset) and has lintian check them, installs
# them on this machine, builds the outside hosts against them with find_package and with pkg-config, runs them
# and the installed demo, and removes the packages, then uses the .tar.gz where it is unpacked; makes the Windows
# .zips, 64- and 32-bit, builds the same host with mingw-w64, and a C host of the Visual Studio ABI, for each
# one's architecture against its unpacked files alone and runs them under Wine.
#   tests/package/check_packages.sh [deb] [zip]     default: both; run as root, from any folder
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
host="$source/tests/package/host"
work=$(mktemp -d)
installed=()
cleanup() {
  [ ${#installed[@]} -gt 0 ] && apt-get purge -y -qq "${installed[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

build_packages() {  # PRESET: builds the preset and makes its packages afresh
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" >/dev/null
  rm -rf "$source/build/$1/packages"
  (cd "$source/build/$1" && cpack >/dev/null)
}

# The API-only host, built against an installed form with find_package (PREFIX_PATH may be empty for /usr)
# and with pkg-config, linked --as-needed, then run on the sample page.
check_api_host() {  # NAME PREFIX_PATH PKG_CONFIG_DIR
  local api="$source/tests/package/api_host"
  cmake -S "$api" -B "$work/$1-api-cmake" -G Ninja ${2:+-DCMAKE_PREFIX_PATH="$2"} >/dev/null
  cmake --build "$work/$1-api-cmake" >/dev/null
  "$work/$1-api-cmake/api_host" "$source/samples/sample_page.png"
  # shellcheck disable=SC2046
  c++ -std=c++17 -Wl,--as-needed -o "$work/$1-api-pkgconfig" "$api/main.cpp" \
    $(PKG_CONFIG_PATH="$3" pkg-config --cflags --libs vellumcraft) \
    -Wl,-rpath,"$(PKG_CONFIG_PATH="$3" pkg-config --variable=libdir vellumcraft)"
  "$work/$1-api-pkgconfig" "$source/samples/sample_page.png"
}

check_deb() {
  echo "== package: .debs, with Debian's own check"
  build_packages package
  local debs=("$source"/build/package/packages/*.deb)
  lintian --fail-on error,warning "${debs[@]}"
  for deb in "${debs[@]}"; do
    installed+=("$(dpkg-deb -f "$deb" Package)")
    echo "$(basename "$deb"): depends on $(dpkg-deb -f "$deb" Depends)"
  done
  if dpkg-query -W "${installed[@]}" >/dev/null 2>&1; then
    echo "some Vellumcraft package is installed already; remove it first" >&2
    installed=()
    return 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null

  cmake -S "$host" -B "$work/deb-cmake" -G Ninja >/dev/null
  cmake --build "$work/deb-cmake" >/dev/null
  "$work/deb-cmake/package_host"
  # shellcheck disable=SC2046
  c++ -std=c++17 -o "$work/deb-pkgconfig" "$host/main.cpp" $(pkg-config --cflags --libs vellumcraft)
  "$work/deb-pkgconfig"
  check_api_host deb "" ""
  vellumcraft --version
  vellumcraft info /usr/share/vellumcraft/sample_page.png
  [ -f /usr/share/man/man1/vellumcraft.1.gz ]
  [ -f /usr/share/doc/vellumcraft-doc/html/index.html ]
  # The installed demo finds the installed samples, from any folder.
  (cd "$work" && vellumcraft demo "$work/deb-demo" >/dev/null)

  apt-get purge -y -qq "${installed[@]}" >/dev/null
  installed=()
  ! dpkg-query -W libvellumcraft0 >/dev/null 2>&1

  echo "== package: .tar.gz, used where it is unpacked"
  mkdir "$work/tgz"
  tar xzf "$source"/build/package/packages/*.tar.gz -C "$work/tgz"
  local tree=("$work"/tgz/*)
  # The shipped stand-in exports the Windows names and its C calls for the worker pool alone: no seam of the test
  # build, nor any C++ name of its own.
  local platform_library
  platform_library=$(find "${tree[0]}" -name 'libvcplatform.so.*' -type f | head -n 1)
  [ -n "$platform_library" ]
  if nm -DC --defined-only "$platform_library" | grep -E 'vcplatform::|seam'; then
    echo "$(basename "$platform_library") exports the names above, which belong to the test build" >&2
    return 1
  fi
  ! find "${tree[0]}" -name '*vcplatform_testing*' | grep .
  "${tree[0]}/bin/vellumcraft" info "${tree[0]}/share/vellumcraft/sample_page.png"
  (cd "$work" && "${tree[0]}/bin/vellumcraft" demo "$work/tgz-demo" >/dev/null)
  cmake -S "$host" -B "$work/tgz-cmake" -G Ninja -DCMAKE_PREFIX_PATH="${tree[0]}" >/dev/null
  cmake --build "$work/tgz-cmake" >/dev/null
  "$work/tgz-cmake/package_host"
  check_api_host tgz "${tree[0]}" "$(dirname "$(find "${tree[0]}" -name vellumcraft.pc | head -n 1)")"
}

check_zip() {
  check_zip_of windows x86_64-w64-mingw32 mingw-w64-x86_64.cmake pei-x86-64 x86_64
  check_zip_of windows-x86 i686-w64-mingw32 mingw-w64-i686.cmake pei-i386 i686
}

# PRESET TRIPLET TOOLCHAIN MACHINE MSVC_ARCH: the .zip of the preset, whose binaries are all of objdump's
# MACHINE, used by a host made with that toolchain and by one of the Visual Studio ABI for MSVC_ARCH
check_zip_of() {
  local preset=$1 triplet=$2 toolchain=$3 machine=$4 msvc_arch=$5
  echo "== package: Windows .zip of $preset"
  build_packages "$preset"
  local zip=("$source/build/$preset"/packages/*.zip)
  unzip -q "${zip[0]}" -d "$work/$preset"
  local prefix=("$work/$preset"/*)
  prefix=${prefix[0]}
  echo "$(basename "${zip[0]}"): $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"

  # Every binary is of the package's architecture, and every DLL it imports is in the package or is one of
  # Windows' own.
  local missing=0
  for binary in "$prefix"/bin/*.exe "$prefix"/bin/*.dll; do
    "$triplet-objdump" -f "$binary" | grep -qx ".*file format $machine" ||
      { echo "$(basename "$binary") is not $machine" >&2; missing=1; }
    for dll in $("$triplet-objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
      case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | gdiplus.dll | ole32.dll | msvcrt.dll | shell32.dll | comdlg32.dll | \
          comctl32.dll | advapi32.dll | api-ms-win-*) ;;
        *) [ -f "$prefix/bin/$dll" ] || { echo "$(basename "$binary") needs $dll, which is not in the package" >&2; missing=1; } ;;
      esac
    done
  done
  [ "$missing" -eq 0 ]

  local host_build="$work/$preset-cmake" pkgconfig_host="$work/$preset-pkgconfig.exe"
  cmake -S "$host" -B "$host_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source/cmake/$toolchain" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$host_build" >/dev/null
  # The C++ runtime static as in the toolchain file, the package's libraries through their import libraries.
  # shellcheck disable=SC2046
  "$triplet-g++-posix" -std=c++17 -static -o "$pkgconfig_host" "$host/main.cpp" \
    $(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags vellumcraft) \
    -Wl,-Bdynamic $(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --libs vellumcraft) -Wl,-Bstatic
  "$triplet-objdump" -f "$host_build/package_host.exe" "$pkgconfig_host" | grep -cx ".*file format $machine" | grep -qx 2

  export WINEDEBUG=-all WINEPREFIX="$source/build/wine-prefix"
  "$source/scripts/wine-prefix.sh"
  # Only the unpacked files: the host finds Vellumcraft.dll through the package's bin folder.
  local path
  path=$(winepath -w "$prefix/bin" 2>/dev/null)
  WINEPATH=$path wine "$host_build/package_host.exe" | tr -d '\r'
  WINEPATH=$path wine "$pkgconfig_host" | tr -d '\r'

  # A host of the Visual Studio ABI (the C interface's test) built against the package's C header, its
  # .def-made import library Vellumcraft.lib and its DLL alone.
  for file in lib/Vellumcraft.def lib/Vellumcraft.lib include/VellumcraftC.h; do
    [ -f "$prefix/$file" ] || { echo "the .zip lacks $file" >&2; return 1; }
  done
  local msvc_host="$work/$preset-msvc.exe"
  "$source/tests/c_interface/msvc_host.sh" "$msvc_arch" "$msvc_host" "$prefix/lib/Vellumcraft.lib" \
    "$source/tests/c_interface/c_interface_test.c" -I"$prefix/include" "-DC_TEST_DATA=\"\"" "-DC_TEST_OUTPUT=\"\""
  "$triplet-objdump" -f "$msvc_host" | grep -qx ".*file format $machine"
  mkdir "$work/$preset-msvc-output"
  WINEPATH=$path wine "$msvc_host" "$source/tests/data" "$work/$preset-msvc-output" | tr -d '\r'
  wine "$prefix/bin/vellumcraft.exe" --version | tr -d '\r'
}

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(deb zip)
for step in "${steps[@]}"; do "check_$step"; done
echo "== package: all well"
