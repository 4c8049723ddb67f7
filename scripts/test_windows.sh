#!/usr/bin/env bash
# Cross-builds the core and host test suites for Windows and runs them under Wine, headless, then
# builds the packages and follows a shop's first day with the installed Windows program under Wine.
# Each phase prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_started=$SECONDS
phase_done() { echo "-- $1 : $((SECONDS - phase_started)) s"; phase_started=$SECONDS; }

bash scripts/setup.sh windows
phase_done "installation"

bash scripts/build_windows.sh core_tests host_tests kaldeo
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

bash scripts/package.sh
phase_done "paquets"
echo "== Parcours du programme installé sous Wine"
node --test tests/windows/ || status=1
phase_done "parcours sous Wine"
exit $status
