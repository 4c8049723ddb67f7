#!/usr/bin/env bash
# Cross-builds the Windows targets named (kaldeo, core_tests, host_tests) into build-windows/, with
# the interface files of the Linux build (build/site), built first when missing: the Windows
# program embeds the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/site.stamp ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target site
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DKALDEO_SITE_DIR="$PWD/build/site" >/dev/null
cmake --build build-windows --target "$@"
