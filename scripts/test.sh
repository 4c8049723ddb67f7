#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native unit tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the browser tests in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

echo "== Tests natifs"
(cd build && ctest --output-on-failure)

echo "== Tests natifs sous AddressSanitizer et UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALDEO_SANITIZE=ON -DKALDEO_SITE_DIR="$PWD/build/site" >/dev/null
cmake --build build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure)

echo "== Tests navigateur"
KALDEO_BINARY="$PWD/build/kaldeo" node --test tests/e2e/
