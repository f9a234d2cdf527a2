#!/usr/bin/env bash
# Installs dependencies, builds everything with AddressSanitizer and UBSan, runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR="${BUILD_DIR:-build/ci}"
JOBS="$(nproc)"
export LC_ALL=C

# A compiler warning in the project's code fails the build.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORAVEX_SANITIZE=ON -DMORAVEX_SHARED_LIBRARIES=ON \
  -DMORAVEX_WERROR=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
cd "$BUILD_DIR"
# Windowless tests first, then the ones that drive real windows (label "ui"), each
# program on a virtual display of its own (xvfb-run).
ctest --output-on-failure -j "$JOBS" -LE ui
ctest --output-on-failure -j "$JOBS" -L ui --no-tests=ignore
