#!/usr/bin/env bash
# Cross-builds the core and host test suites for Windows and runs them under Wine, headless.
# The interface files are the Linux build's (build/site), built first when missing: the Windows
# program embeds the same bytes. Each phase prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_started=$SECONDS
phase_done() { echo "-- $1 : $((SECONDS - phase_started)) s"; phase_started=$SECONDS; }

bash scripts/setup.sh windows
phase_done "installation"

if [ ! -f build/site.stamp ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target site
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DKALDEO_SITE_DIR="$PWD/build/site" >/dev/null
cmake --build build-windows --target core_tests host_tests
phase_done "construction Windows"

# A Wine prefix of its own, made once; no display is needed.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1; fi
phase_done "préfixe Wine"

status=0
for suite in core_tests host_tests; do
  echo "== $suite.exe sous Wine"
  (cd build-windows/tests && /usr/lib/wine/wine64 "./$suite.exe" --gtest_brief=1) || status=1
  phase_done "$suite sous Wine"
done
exit $status
