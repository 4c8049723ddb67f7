#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, then the pinned npm packages.
# With the argument "windows", also what the Windows cross-build, its tests under Wine and the
# packages need.
# Safe to run again: packages already present are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake pkg-config ninja-build ccache
  clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 binaryen
  libwebkit2gtk-4.1-dev libsqlite3-dev libssl-dev zlib1g-dev nlohmann-json3-dev
  libqrcodegencpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev zbar-tools librsvg2-bin poppler-utils
  chromium python3
)
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)
windows=false
if [ "${1:-}" = "windows" ]; then
  windows=true
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 googletest dpkg-dev lz4 nsis)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installation des paquets Debian manquants : ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

if $windows; then bash scripts/windows_sources.sh; fi
