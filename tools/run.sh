#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game
# (for example: --scene ex1, or --headless --seconds 2 --report r.json).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=${SKYLIFT_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target skylift
exec "$BUILD/app/skylift" "$@"
