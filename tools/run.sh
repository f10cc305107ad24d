#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game
# (for example: --scene ex1, or --headless --seconds 2 --report r.json). With no arguments the game
# starts where a player starts it (the brand splash). File names in the arguments are taken from
# the folder this is run in.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${SKYLIFT_BUILD_DIR:-build}
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
(
  cd "$ROOT"
  bash tools/install-deps.sh
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" --target skylift
)
exec "$BUILD/app/skylift" "$@"
