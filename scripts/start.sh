#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application: a window when a display is
# available, otherwise the serve mode, which prints the address to open.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/kaldeo "$@"
