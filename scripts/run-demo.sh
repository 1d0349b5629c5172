#!/usr/bin/env bash
# Builds the suite and starts the launcher on the demo classroom, in
# ${LIVRALO_DEMO_DIR:-$HOME/livralo-demo}. The classroom is written only where its
# files are missing, so the pupils' marks survive from one run to the next;
# LIVRALO_DEMO_RESET=1 writes it anew. It builds in build-demo/, a folder of its
# own, so it never meets the README's build line (build/) or the tests (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=OFF >/dev/null
cmake --build build-demo -j "$(nproc)"
demo="${LIVRALO_DEMO_DIR:-$HOME/livralo-demo}"
if [[ "${LIVRALO_DEMO_RESET:-0}" == 1 ]]; then
  build-demo/bin/make_demo --reset "$demo"
else
  build-demo/bin/make_demo "$demo"
fi
# Started as a school starts it, so that the run keeps its hand-off to itself.
exec build-demo/bin/livralo --data "$demo"
