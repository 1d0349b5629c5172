#!/usr/bin/env bash
# Builds the suite and starts the launcher on the demo classroom, in
# ${LIVRALO_DEMO_DIR:-$HOME/livralo-demo}. The classroom is written only where its
# files are missing, so the pupils' marks survive from one run to the next;
# LIVRALO_DEMO_RESET=1 writes it anew.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
demo="${LIVRALO_DEMO_DIR:-$HOME/livralo-demo}"
if [[ "${LIVRALO_DEMO_RESET:-0}" == 1 ]]; then
  build/bin/make_demo --reset "$demo"
else
  build/bin/make_demo "$demo"
fi
cd "$demo"
exec "$OLDPWD/build/bin/menu"
