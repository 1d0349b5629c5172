#!/bin/sh
# Builds the libFuzzer targets with clang-14 (CMake option LV_FUZZ, targets listed
# in fuzz/CMakeLists.txt) and runs each one for a while.
# Usage: fuzz/run.sh [seconds per target, default 60] [targets, default all]
# Crashing inputs land in build-fuzz/; once fixed, copy them into fuzz/corpus/<target>/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
out=$root/build-fuzz
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE= \
  -DCMAKE_CXX_FLAGS="-g -O1" -DLV_FUZZ=ON -DLV_SANITIZE=ON -DLV_TESTS=OFF -DLV_BENCH=OFF >/dev/null
all=$(sed -n '/^set(LV_FUZZ_TARGETS/,/^)/{/^  /p}' "$root/fuzz/CMakeLists.txt")
targets=${*:-$all}
for target in $targets; do
  cmake --build "$out" -j "$(nproc)" --target "${target}_fuzz"
  work=$out/${target}_work
  mkdir -p "$work"
  (cd "$out" && "bin/${target}_fuzz" -max_total_time="$seconds" -max_len=20000 \
      -artifact_prefix="$out/${target}-" "$work" "$root/fuzz/corpus/$target")
done
