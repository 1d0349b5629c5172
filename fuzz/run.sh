#!/bin/sh
# Builds the libFuzzer targets with clang-14 and runs each one for a while.
# Usage: fuzz/run.sh [seconds per target, default 60] [targets, default all four]
# Crashing inputs land in build-fuzz/; once fixed, copy them into fuzz/corpus/<target>/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-handoff class_text roster settings}
out=$root/build-fuzz
mkdir -p "$out"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root"
sources="$root/common/basic_input.cpp $root/common/handoff.cpp $root/common/class_text.cpp
  $root/common/roster.cpp $root/common/words.cpp $root/platform/files.cpp
  $root/platform/errors.cpp $root/platform/cp850.cpp $root/common/settings.cpp -lsodium"
for target in $targets; do
  clang++-14 $flags -o "$out/${target}_fuzz" "$root/fuzz/${target}_fuzz.cpp" $sources
  work=$out/${target}_work
  mkdir -p "$work"
  (cd "$out" && ./${target}_fuzz -max_total_time="$seconds" -max_len=20000 \
      -artifact_prefix="$out/${target}-" "$work" "$root/fuzz/corpus/$target")
done
