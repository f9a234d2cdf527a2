#!/usr/bin/env bash
# Installs the Debian 12 packages, builds the application (release, in its own
# build folder) and starts it. Arguments go to the application (Qt's own
# options, such as -platform). Without a display it runs on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR="${BUILD_DIR:-build/release}"
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORAVEX_SANITIZE=OFF \
  -DMORAVEX_BUILD_TESTS=OFF -DMORAVEX_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS" --target moravex

APPLICATION="$BUILD_DIR/app/moravex"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running on a virtual one (xvfb-run); end it with Ctrl-C."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$APPLICATION" "$@"
fi
exec "$APPLICATION" "$@"
