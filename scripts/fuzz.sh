#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 30), with
# fuzz/<target>.dict as its dictionary and the libFuzzer flags of fuzz/<target>.options (one a
# line) when there are such files:
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-30}"
shift || true
BUILD_DIR="${FUZZ_BUILD_DIR:-build/fuzz}"
export LC_ALL=C
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DMORAVEX_FUZZ=ON -DMORAVEX_BUILD_TESTS=OFF -DMORAVEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do [ -e "$src" ] && targets+=("$(basename "$src" .cpp)"); done
fi
for t in "${targets[@]}"; do
  corpus="$BUILD_DIR/corpus/$t"
  # Crashing inputs go under the build folder, never into the tree.
  artifacts="$BUILD_DIR/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds+=("fuzz/corpus/$t")
  options=()
  [ -f "fuzz/$t.dict" ] && options+=("-dict=fuzz/$t.dict")
  [ -f "fuzz/$t.options" ] && mapfile -t -O "${#options[@]}" options < "fuzz/$t.options"
  echo "== $t (${SECONDS_PER_TARGET}s)"
  "$BUILD_DIR/fuzz/$t" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 -artifact_prefix="$artifacts" "${options[@]}" "$corpus" "${seeds[@]}" 2>&1 \
    | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' || true
done
