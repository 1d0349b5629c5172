#!/usr/bin/env bash
# Builds the suite in Release and runs every benchmark, printing the figures.
# Usage: bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=ON \
  >/dev/null
cmake --build build-release >/dev/null
bin=build-release/bin

# The pty benchmarks need libvterm (Debian libvterm-dev) at build time.
run_pty_bench() {
  if [ -x "$bin/$1" ]; then "$bin/$1"; else echo "($1 not built: install libvterm-dev)"; fi
}
echo "== Pause accuracy (real terminal backend on a pty)"
run_pty_bench pause_bench
echo "== Activity menu on a pty: start-up time, bytes sent"
run_pty_bench menu_bench
echo "== CPU while waiting at the menu (tmux)"
bash bench/idle_cpu.sh "$bin" || echo "(idle CPU not measured: the menu did not come up)"
# Every other benchmark of the tree.
for other in "$bin"/*_bench; do
  case "$(basename "$other")" in pause_bench | menu_bench) continue ;; esac
  echo "== $(basename "$other")"
  "$other"
done
echo "== computer_room_bench: the cost of the history of marks"
"$bin/computer_room_bench" --history
