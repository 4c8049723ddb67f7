#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native unit tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the browser tests in Chromium, then the
# Windows build's tests under Wine. Each phase prints how long it took, so that a slow one shows in
# the CI log.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_started=$SECONDS
phase_done() { echo "-- $1 : $((SECONDS - phase_started)) s"; phase_started=$SECONDS; }

bash scripts/setup.sh
phase_done "installation"
bash scripts/build.sh
phase_done "construction"

echo "== Tests natifs"
(cd build && ctest --output-on-failure)
phase_done "tests natifs"

echo "== Tests natifs sous AddressSanitizer et UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALDEO_SANITIZE=ON -DKALDEO_SITE_DIR="$PWD/build/site" >/dev/null
cmake --build build-asan
phase_done "construction sous sanitizers"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure)
phase_done "tests sous sanitizers"

echo "== Tests navigateur"
KALDEO_BINARY="$PWD/build/kaldeo" node --test tests/e2e/
phase_done "tests navigateur"

# Last: the Windows phases take the longest and reuse what the Linux build made (the interface
# files, and the Linux program that writes the backup the Windows program restores), so the faults
# the quicker phases find are reported first.
bash scripts/test_windows.sh
phase_done "tests Windows sous Wine"
